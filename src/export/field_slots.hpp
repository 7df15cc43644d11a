// The names of the fields a row carries, each naming one slot of the row's values, and the
// lookups that export rules make of them, resolved once before any row is read. A lookup
// marks its slot as read, so a row needs to fill only those. Not safe for concurrent
// lookups; its const methods may be called from several threads at once.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/field_map.hpp"

namespace exports {

using Slot = std::size_t;

// The values of one row, by slot.
using SlotValues = std::span<const std::string>;

// The value in `slot`, or `absent` for a name that named no slot.
inline std::string_view value_at(SlotValues values, const std::optional<Slot>& slot, std::string_view absent = {}) {
  return slot ? std::string_view(values[*slot]) : absent;
}

class FieldSlots {
 public:
  // Each name with its slot.
  explicit FieldSlots(std::vector<std::pair<std::string, Slot>> names);

  // The slot of the normalized `name` (see normalize_field_name), or none.
  std::optional<Slot> find(std::string_view name);

  // The slot of a template's "{name}": the key `name` itself, else the first key in key
  // order whose first character upper-cases to `name`; none for any other name.
  std::optional<Slot> find_placeholder(std::string_view name);

  // Whether a lookup found the slot; one flag per slot.
  const std::vector<bool>& read() const { return read_; }

 private:
  std::optional<Slot> mark(std::optional<Slot> slot);

  std::map<std::string, Slot, std::less<>> by_name_;
  std::optional<std::map<std::string, Slot, std::less<>>> by_upper_first_;  // built on first need
  std::vector<bool> read_;
};

// A field map laid out as slots: one slot per key, in key order.
struct MappedFields {
  explicit MappedFields(const FieldMap& fields);

  FieldSlots slots;
  std::vector<std::string> values;
};

}  // namespace exports
