#include "leads/sql_values.hpp"

#include <array>
#include <charconv>

namespace leads {

std::string decimal_text(double value) {
  // Fixed notation without a precision is the shortest text that round-trips; the largest
  // double needs 309 digits.
  std::array<char, 400> buffer{};
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buffer.data(), end) : std::string();
}

std::string id_array_text(const std::vector<std::int64_t>& ids) {
  std::string out = "{";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(ids[i]);
  }
  return out + "}";
}

}  // namespace leads
