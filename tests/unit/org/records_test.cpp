// The JSON forms of invitations: the nine keys in order, the invitee's list entry with the
// two names after them, and the form without the link token.
#include <gtest/gtest.h>

#include "org/records.hpp"

namespace {

using core::Json;

models::Invitation invitation() {
  // The e-mail keeps its capital letters, so the expected JSON shows it written unchanged.
  return {.id = "i-1",
          .tenant_id = "t-1",
          .email = "Ivy@Example.com",
          .role = "viewer",
          .invited_by = "u-1",
          .token = "tok-1",
          .expires_at = "2025-01-08T00:00:00+00:00",
          .created_at = "2025-01-01T00:00:00+00:00"};
}

// Holds the nine keys without the closing brace, so the list-entry test can append its two names.
const std::string kNineKeys =
    R"({"id":"i-1","tenant_id":"t-1","email":"Ivy@Example.com","role":"viewer","invited_by":"u-1","token":"tok-1",)"
    R"("expires_at":"2025-01-08T00:00:00+00:00","accepted_at":null,"created_at":"2025-01-01T00:00:00+00:00")";

TEST(InvitationJson, WritesTheNineKeysInOrder) {
  EXPECT_EQ(core::to_text(Json(invitation())), kNineKeys + "}");
  auto accepted = invitation();
  // accepted_at is null until it is set, then written as given.
  accepted.accepted_at = "2025-01-02T00:00:00+00:00";
  EXPECT_EQ(Json(accepted)["accepted_at"], "2025-01-02T00:00:00+00:00");
}

TEST(InvitationJson, TheListEntryAddsTheNamesAndTheTokenCanBeLeftOut) {
  // An empty inviter name is written as an empty string, not as null.
  const org::InvitationWithDetails entry{.invitation = invitation(), .tenant_name = "Firm", .inviter_name = ""};
  EXPECT_EQ(core::to_text(Json(entry)), kNineKeys + R"(,"tenant_name":"Firm","inviter_name":""})");
  // without_token drops only the token key and keeps the others in their order.
  EXPECT_EQ(core::to_text(org::without_token(invitation())),
            R"({"id":"i-1","tenant_id":"t-1","email":"Ivy@Example.com","role":"viewer","invited_by":"u-1",)"
            R"("expires_at":"2025-01-08T00:00:00+00:00","accepted_at":null,"created_at":"2025-01-01T00:00:00+00:00"})");
}

}  // namespace
