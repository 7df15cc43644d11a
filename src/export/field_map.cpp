/*
 * Gives a rule's field name the spelling of the keys: white space trimmed, fully lower-cased, then
 * spaces and hyphens turned into underscores.
 */
#include "export/field_map.hpp"

#include <algorithm>

#include "core/unicode_case.hpp"
#include "core/utf8.hpp"

namespace exports {

std::string normalize_field_name(std::string_view name) {
  std::string key = core::to_lower_full(core::trim_white_space(name));
  std::replace_if(key.begin(), key.end(), [](char c) { return c == ' ' || c == '-'; }, '_');
  return key;
}

}  // namespace exports
