// The role of a user in a tenant: admin, member or viewer. A plain value; safe anywhere.
#pragma once

#include <string_view>

#include "core/json.hpp"

namespace models {

class UserRole {
 public:
  enum Value { Admin, Member, Viewer };

  constexpr UserRole(Value value = Member) : value_(value) {}

  // "admin" and "viewer" in any letter case give those roles; every other text, "member"
  // and the empty text included, gives member. No trimming.
  static UserRole from_str(std::string_view text);

  constexpr operator Value() const { return value_; }
  // "admin", "member" or "viewer".
  std::string_view text() const;

 private:
  Value value_;
};

void to_json(core::Json& json, const UserRole& role);

}  // namespace models
