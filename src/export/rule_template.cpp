/*
 * Parses a template once into pieces, each literal text followed by at most one slot, then fills
 * it by appending each piece's text and its slot's value while checking the size bound. The last
 * piece never has a slot and holds the text after the final placeholder.
 */
#include "export/rule_template.hpp"

namespace exports {

CompiledTemplate::CompiledTemplate(std::string_view text, FieldSlots& slots) {
  std::string kept;
  std::size_t start = 0;
  for (std::size_t open; (open = text.find('{', start)) != std::string_view::npos;) {
    const std::size_t close = text.find('}', open + 1);
    // Once a "{" has no later "}", no placeholder can follow, so the rest is kept as written.
    if (close == std::string_view::npos) break;
    kept.append(text.substr(start, open - start));
    if (auto slot = slots.find_placeholder(text.substr(open + 1, close - open - 1))) {
      pieces_.push_back({std::move(kept), slot});
      kept.clear();
      start = close + 1;
    } else {
      // Only the "{" is kept and scanning resumes just after it, so "{x{key}" keeps "{x" and still
      // resolves "{key}".
      kept += '{';
      start = open + 1;
    }
  }
  kept.append(text.substr(start));
  pieces_.push_back({std::move(kept), std::nullopt});
}

std::optional<std::string> CompiledTemplate::fill(SlotValues values, std::size_t max_size) const {
  std::string out;
  for (const auto& piece : pieces_) {
    const std::string_view value = value_at(values, piece.value);
    // Checked before appending: with max_size 10, 4 bytes already out, text "ab" and a 5-byte
    // value give 11, so the fill gives none.
    if (out.size() + piece.text.size() + value.size() > max_size) return std::nullopt;
    out.append(piece.text).append(value);
  }
  return out;
}

}  // namespace exports
