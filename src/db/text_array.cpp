#include "db/text_array.hpp"

namespace db {

// Every element is quoted, so empty strings and texts such as NULL stay texts. For example, a, b"c
// becomes {"a","b\"c"}.
std::string text_array_literal(const std::vector<std::string>& values) {
  std::string out = "{";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += '"';
    for (char c : values[i]) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

}  // namespace db
