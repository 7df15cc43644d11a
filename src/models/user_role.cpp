#include "models/user_role.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace models {

UserRole UserRole::from_str(std::string_view text) {
  // Only ASCII letters can lower-case to the letters of "admin" or "viewer" as a whole
  // word, so lower-casing ASCII alone decides the same as full Unicode case mapping.
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c); });
  if (lower == "admin") return Admin;
  if (lower == "viewer") return Viewer;
  return Member;
}

std::string_view UserRole::text() const {
  switch (value_) {
    case Admin: return "admin";
    case Viewer: return "viewer";
    case Member: break;
  }
  return "member";
}

void to_json(core::Json& json, const UserRole& role) { json = role.text(); }

}  // namespace models
