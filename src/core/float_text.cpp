#include "core/float_text.hpp"

#include <array>
#include <charconv>

namespace core {

double float_as_written(float value) {
  std::array<char, 32> buffer{};
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (ec != std::errc()) return value;
  // Read back with from_chars too: strtod follows the locale's decimal sign, which GTK sets.
  double out = value;
  std::from_chars(buffer.data(), end, out);
  return out;
}

}  // namespace core
