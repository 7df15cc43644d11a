#include "core/float_text.hpp"

#include <array>
#include <charconv>
#include <cstdlib>
#include <string>

namespace core {

double float_as_written(float value) {
  std::array<char, 32> buffer{};
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (ec != std::errc()) return value;
  return std::strtod(std::string(buffer.data(), end).c_str(), nullptr);
}

}  // namespace core
