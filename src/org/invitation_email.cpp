#include "org/invitation_email.hpp"

#include <fmt/format.h>

namespace org {
namespace {

// {0} inviter, {1} organization, {2} role, {3} link; HTML-escaped before they go in.
constexpr std::string_view kHtml = R"(
<!DOCTYPE html>
<html>
<head>
    <style>
        body {{ font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, sans-serif; }}
        .container {{ max-width: 600px; margin: 0 auto; padding: 20px; }}
        .header {{ background: #2563eb; color: white; padding: 20px; border-radius: 8px 8px 0 0; }}
        .content {{ background: #f8fafc; padding: 20px; border-radius: 0 0 8px 8px; }}
        .button {{ display: inline-block; background: #2563eb; color: white; padding: 12px 24px; text-decoration: none; border-radius: 6px; font-weight: bold; margin: 20px 0; }}
        .role {{ background: #e0e7ff; color: #3730a3; padding: 4px 12px; border-radius: 4px; font-weight: 500; }}
    </style>
</head>
<body>
    <div class="container">
        <div class="header">
            <h1 style="margin: 0;">⚖️ Zizivido</h1>
        </div>
        <div class="content">
            <h2>You're Invited! 🎉</h2>
            <p><strong>{0}</strong> has invited you to join <strong>{1}</strong> on Zizivido.</p>
            <p>Your role will be: <span class="role">{2}</span></p>
            <p>Zizivido is a powerful lead management platform for legal professionals. Join your team to start browsing and claiming leads.</p>
            <a href="{3}" class="button">Accept Invitation</a>
            <p style="color: #64748b; font-size: 14px;">Or copy this link: <code>{3}</code></p>
            <hr style="border: none; border-top: 1px solid #e2e8f0; margin: 20px 0;">
            <p style="color: #64748b; font-size: 12px;">This invitation expires in 7 days.<br>If you didn't expect this invitation, you can safely ignore this email.</p>
        </div>
    </div>
</body>
</html>
)";

std::string html_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

InvitationEmail invitation_email(const InvitationEmailInput& in) {
  return {
      .recipient = std::string(in.recipient),
      .subject = fmt::format("You've been invited to join {} on Zizivido", in.organization_name),
      .html_body = fmt::format(fmt::runtime(kHtml), html_escaped(in.inviter_name), html_escaped(in.organization_name),
                               html_escaped(in.role), html_escaped(in.link)),
      .text_body = fmt::format("You've been invited to join {} on Zizivido!\n\n{} has invited you to join as a {}.\n\n"
                               "Accept your invitation: {}\n\nThis invitation expires in 7 days.",
                               in.organization_name, in.inviter_name, in.role, in.link),
  };
}

void deliver_invitation_email(const app::AppState&, std::string_view, const InvitationEmail&) {
  // Outgoing e-mail through the tenant's settings comes with the e-mail service.
}

}  // namespace org
