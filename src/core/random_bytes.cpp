/*
 * Fills a string of `count` bytes with OpenSSL's RAND_bytes. On failure, it returns the text of
 * OpenSSL's earliest queued error.
 */
#include "core/random_bytes.hpp"

#include <openssl/err.h>
#include <openssl/rand.h>

namespace core {

std::expected<std::string, std::string> random_bytes(std::size_t count) {
  std::string out(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
    char text[256];
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return std::unexpected(std::string(text));
  }
  return out;
}

}  // namespace core
