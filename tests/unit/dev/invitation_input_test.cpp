// The address and role of a developer invitation: trimmed of Unicode white space and fully
// lower-cased; only admin and member are roles.
#include <gtest/gtest.h>

#include "dev/invitation_commands.hpp"

namespace {

TEST(DevInvitationInput, NormalisesTheAddressAndChecksTheRole) {
  const std::pair<const char*, std::expected<std::string, std::string>> emails[] = {
      {"  Ivy@Example.COM\t", "ivy@example.com"},
      {"\u3000STRASSE@Example.de\u00a0", "strasse@example.de"},
      {"\u0130stanbul@example.com", "i\u0307stanbul@example.com"},  // full mapping: two code points
      {" \u2003 ", std::unexpected("Email is required")},
      {"", std::unexpected("Email is required")},
  };
  for (const auto& [in, out] : emails) EXPECT_EQ(dev::invitation_email(in), out) << in;

  const std::pair<const char*, std::expected<std::string, std::string>> roles[] = {
      {" Admin ", "admin"}, {"MEMBER", "member"}, {"viewer", std::unexpected("Role must be 'admin' or 'member'")},
      {"", std::unexpected("Role must be 'admin' or 'member'")},
      {"ad min", std::unexpected("Role must be 'admin' or 'member'")},
  };
  for (const auto& [in, out] : roles) EXPECT_EQ(dev::invitation_role(in), out) << in;
}

}  // namespace
