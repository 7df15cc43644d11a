#include "core/failure_text.hpp"

#include "core/utf8.hpp"

namespace core {

std::string failure_text(std::string_view text) {
  std::string valid = to_valid_utf8(text);
  std::size_t chars = 0;
  for (std::size_t i = 0; i < valid.size(); ++i) {
    // A character starts at every byte that is no continuation byte.
    if ((static_cast<unsigned char>(valid[i]) & 0xC0) == 0x80) continue;
    if (chars++ == kMaxFailureChars) {
      valid.resize(i);
      return valid + "...";
    }
  }
  return valid;
}

}  // namespace core
