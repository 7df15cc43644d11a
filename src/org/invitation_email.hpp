// The invitation e-mail: its subject and its HTML and plain-text bodies made from the
// inviter's name, the organization's name, the invited role and the invitation link, and the
// best-effort delivery that follows a new invitation. Safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace app { struct AppState; }

namespace org {

struct InvitationEmail {
  std::string recipient;  // the invited address, exactly as the admin gave it
  std::string subject;
  std::string html_body;
  std::string text_body;
};

struct InvitationEmailInput {
  std::string_view recipient;
  std::string_view inviter_name;  // "<first> <last>"
  std::string_view organization_name;
  std::string_view role;  // as the admin gave it
  std::string_view link;
};

// The message; the values stand HTML-escaped in the HTML body and unchanged elsewhere.
InvitationEmail invitation_email(const InvitationEmailInput& input);

// Sends the message through the tenant's outgoing e-mail when that is enabled, and waits for
// it. Nothing here fails the invitation: a message that could not go out (unreadable or
// incomplete settings, no tenant key, a refusal) prints one line without secrets. Whether the
// message went out.
bool deliver_invitation_email(const app::AppState& state, std::string_view tenant_id, const InvitationEmail& email);

}  // namespace org
