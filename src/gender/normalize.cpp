/*
 * Trims and upper-cases a name, replacing invalid UTF-8 first only when the input has any.
 */
#include "gender/normalize.hpp"

#include "core/unicode_case.hpp"
#include "core/utf8.hpp"

namespace gender {

std::string normalize(std::string_view text) {
  if (core::is_valid_utf8(text)) return core::to_upper_full(core::trim_white_space(text));
  const std::string valid = core::to_valid_utf8(text);
  return core::to_upper_full(core::trim_white_space(valid));
}

}  // namespace gender
