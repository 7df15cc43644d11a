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
  // Written in place: the list can hold tens of thousands of ids. 20 digits, a sign and a
  // comma are the most an id takes.
  std::string out(2 + ids.size() * 22, '\0');
  char* at = out.data();
  *at++ = '{';
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i) *at++ = ',';
    at = std::to_chars(at, out.data() + out.size(), ids[i]).ptr;
  }
  *at++ = '}';
  out.resize(at - out.data());
  return out;
}

}  // namespace leads
