/*
 * Builds the invitation message and sends it through the tenant's own outgoing e-mail settings.
 * invitation_email fills an HTML template and a plain-text template from the same inputs, escaping
 * the values for the HTML body only, and wraps the HTML with extra style rules through
 * email::html_document. deliver_invitation_email reads the tenant's settings and opens the stored
 * SMTP password and API key with the tenant key. It then builds an EmailService from them and
 * sends once; every failure prints one line and returns false instead of an error.
 */
#include "org/invitation_email.hpp"

#include <fmt/format.h>

#include "command/app_state.hpp"
#include "core/console.hpp"
#include "email/email_service.hpp"
#include "email/html_frame.hpp"
#include "email/settings_store.hpp"
#include "email/tenant_secrets.hpp"

namespace org {
namespace {

// CSS for the button and the role badge, passed together with the content to email::html_document.
constexpr std::string_view kStyleRules =
    "        .button { display: inline-block; background: #2563eb; color: white; padding: 12px 24px; "
    "text-decoration: none; border-radius: 6px; font-weight: bold; margin: 20px 0; }\n"
    "        .role { background: #e0e7ff; color: #3730a3; padding: 4px 12px; border-radius: 4px; font-weight: 500; }\n";

// {0} inviter, {1} organization, {2} role, {3} link; HTML-escaped before they go in.
constexpr std::string_view kContent = R"(            <h2>You're Invited! 🎉</h2>
            <p><strong>{0}</strong> has invited you to join <strong>{1}</strong> on Zizivido.</p>
            <p>Your role will be: <span class="role">{2}</span></p>
            <p>Zizivido is a powerful lead management platform for legal professionals. Join your team to start browsing and claiming leads.</p>
            <a href="{3}" class="button">Accept Invitation</a>
            <p style="color: #64748b; font-size: 14px;">Or copy this link: <code>{3}</code></p>
            <hr style="border: none; border-top: 1px solid #e2e8f0; margin: 20px 0;">
            <p style="color: #64748b; font-size: 12px;">This invitation expires in 7 days.<br>If you didn't expect this invitation, you can safely ignore this email.</p>
)";

// Replaces the five characters with meaning in HTML text and attributes; for example Tom & "Jo"
// becomes Tom &amp; &quot;Jo&quot;. The link needs this too because it goes inside an href
// attribute. All other bytes, UTF-8 included, are copied unchanged.
std::string html_escaped(std::string_view text) {
  std::string out;
  // The input length is only a lower bound, since every escape makes the text longer.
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
      .html_body = email::html_document(kStyleRules, fmt::format(fmt::runtime(kContent), html_escaped(in.inviter_name),
                                                                 html_escaped(in.organization_name),
                                                                 html_escaped(in.role), html_escaped(in.link))),
      .text_body = fmt::format("You've been invited to join {} on Zizivido!\n\n{} has invited you to join as a {}.\n\n"
                               "Accept your invitation: {}\n\nThis invitation expires in 7 days.",
                               in.organization_name, in.inviter_name, in.role, in.link),
  };
}

bool deliver_invitation_email(const app::AppState& state, std::string_view tenant_id, const InvitationEmail& message) {
  // The invitation stands either way; the line tells an admin that no e-mail went out.
  auto not_sent = [](const std::string& reason) {
    core::print_error_line("[email] The invitation e-mail was not sent: " + reason);
    return false;
  };
  // Settings that cannot be read are printed; settings that are turned off return false without a
  // line.
  auto settings = email::get_email_settings(*state.app_db, tenant_id);
  if (!settings) return not_sent(settings.error().text());
  if (!settings->enabled) return false;
  // The tenant key opens both stored secrets, so without it nothing is sent.
  auto key = email::tenant_key(state, tenant_id);
  if (!key) return not_sent(key.error());

  // A secret that does not open counts as absent; the other one is still used.
  std::string unopened;
  // Each secret that fails to open overwrites unopened, so when both fail only the API key's error
  // text is kept.
  auto open = [&](const std::optional<std::string>& stored) -> std::optional<std::string> {
    auto secret = email::open_secret(stored, *key);
    if (secret) return *secret;
    unopened = secret.error().text();
    return std::nullopt;
  };
  auto password = open(settings->smtp_password);
  auto api_key = open(settings->api_key);
  const email::EmailService service(*settings, std::move(password), std::move(api_key));
  // The decryption note is added only when some secret failed, so a setup that is simply
  // incomplete can be told apart from one that could not be read.
  if (!service.is_configured())
    return not_sent("Email not configured: the settings are incomplete" +
                    (unopened.empty() ? std::string() : " (a stored secret did not decrypt: " + unopened + ")"));
  // The call waits for the service's answer; a refusal is printed with its text and gives false.
  auto sent = service.send_email(message.recipient, message.subject, message.html_body, message.text_body);
  if (!sent) return not_sent(sent.error().text());
  return true;
}

}  // namespace org
