// A rule's template parsed once against the field slots of the rows it will fill: the text
// between placeholders kept, each "{key}" of a field resolved to its slot. Immutable once
// built: several threads may fill it at once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/field_slots.hpp"

namespace exports {

class CompiledTemplate {
 public:
  // Placeholders are read from left to right: "{key}" names the slot of find_placeholder;
  // any other "{...}" stays as written, and reading goes on after its "{".
  CompiledTemplate(std::string_view text, FieldSlots& slots);

  // The text with every placeholder replaced by its slot's value (a value's text is never
  // read again), or none when it would be longer than `max_size` bytes.
  std::optional<std::string> fill(SlotValues values, std::size_t max_size) const;

 private:
  struct Piece {
    std::string text;           // kept as written
    std::optional<Slot> value;  // then the value of this slot, if any
  };
  std::vector<Piece> pieces_;
};

}  // namespace exports
