/*
 * Rewrites SQL placeholders to numbered form, and produces the placeholder list for an id list
 * following two fixed parameters.
 */
#include "db/placeholders.hpp"

namespace db {

// Numbering follows order of appearance, and digits after `?` are discarded. For example, "a = ?2
// AND b = ?1" becomes "a = $1 AND b = $2".
std::string convert_placeholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 8);
  std::size_t k = 1;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    if (sql[i] != '?') {
      out += sql[i];
      continue;
    }
    while (i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') ++i;
    out += '$';
    out += std::to_string(k++);
  }
  return out;
}

std::vector<std::string> build_in_placeholders(std::size_t start, std::size_t end) {
  std::vector<std::string> out;
  // With start = 0 and end = 3 this gives "$3", "$4", "$5"; start >= end gives an empty list.
  for (std::size_t i = start; i < end; ++i) out.push_back("$" + std::to_string(i + 3));
  return out;
}

}  // namespace db
