/*
 * Reads an environment variable, treating a value that is not valid UTF-8 as unset.
 */
#include "core/env_var.hpp"

#include <cstdlib>

#include "core/utf8.hpp"

namespace core {

std::optional<std::string> env_text(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

}  // namespace core
