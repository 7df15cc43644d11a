// End to end through the Settings page, as an admin of an organization of her own: the
// Integrations tab sets up custom SMTP against the local SMTP server, sends the test message
// and saves the settings; the Team tab invites a member by e-mail, which goes out through
// those settings; the Webhooks panel adds a webhook with a generated secret, tests it against
// a local receiver and saves it. What the screen says is checked against what the SMTP
// server, the receiver and the database got. Screenshots go to $ZZ_SCREENSHOT_DIR, else to
// a kept folder that the test prints.
#include <gtest/gtest.h>

#include <string>

#include "support/mime_message.hpp"
#include "support/smtp_peer.hpp"
#include "support/webhook_receiver.hpp"
#include "window/program_with_services.hpp"

namespace {

using Json = window_test::PageJson;
using testing_support::SmtpPeer;
using window_test::quoted;
using window_test::run;
using window_test::wait_until;

// The input a label names.
std::string field(const std::string& label) {
  return "document.getElementById([...document.querySelectorAll('label')].find((l) => l.textContent.trim() === " +
         quoted(label) + ")?.htmlFor)";
}

// The switch a label names.
std::string switch_of(const std::string& label) {
  return "[...document.querySelectorAll('[role=switch]')].find((s) => "
         "document.getElementById(s.getAttribute('aria-labelledby'))?.textContent.trim() === " +
         quoted(label) + ")";
}

// The texts of the shown messages (status and alert boxes) of the Settings page.
const std::string kMessages = R"(
const page = document.querySelector("section[aria-label=Settings]");
if (!page) return null;
return [...page.querySelectorAll("[role=status],[role=alert]")].map((m) => m.textContent.trim());)";

class SettingsScreen : public window_test::ProgramWithServices {
 protected:
  void SetUp() override {
    ProgramWithServices::SetUp();
    ZZ_REQUIRE_SMTP();
  }

  // Secrets are stored only under a master key; invitation e-mails need the link's origin.
  static window_test::HostOptions secrets_and_links() {
    window_test::HostOptions options;
    options.env = {{"MASTER_ENCRYPTION_KEY", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="},
                   {"INVITE_URL_BASE", "https://app.zizivido.example"}};
    return options;
  }

  // Signs in through the real window as a new user, the admin of an organization of her own.
  void sign_in_as_admin() {
    ASSERT_TRUE(wait_until([&] {
      return host->eval(R"(return [...document.querySelectorAll("button")].some(
        (b) => b.textContent.trim() === "Sign in" && !b.disabled);)") == true;
    }));
    idp.control("identity", {{"sub", "auth0|settings-admin"},
                             {"email", "rosa@lopezlaw.example"},
                             {"given_name", "Rosa"},
                             {"family_name", "Lopez"},
                             {"roles", {"admin"}},
                             {"metadata", core::Json::object()}});
    press_button("Sign in");
    ASSERT_TRUE(wait_until([&] { return host->eval("return !!document.querySelector('aside[aria-label=Sidebar]');") == true; }))
        << host->process().all_stderr();
    ASSERT_TRUE(sign_in_window_gone());
  }

  void open_tab(const std::string& label) {
    press("[...document.querySelectorAll('nav[aria-label=\"Settings tabs\"] button')].find((b) => b.textContent.trim() === " +
          quoted(label) + ")");
  }

  // Waits until `find` names an element, presses it and types `text` into it; with `replace`
  // what the field held goes first.
  void fill(const std::string& find, const std::string& text, bool replace = false) {
    ASSERT_TRUE(wait_until([&] { return host->eval("return !!" + find + ";") == true; })) << find;
    press(find);
    ASSERT_TRUE(wait_until([&] { return host->eval("return document.activeElement === " + find + ";") == true; })) << find;
    if (replace) run("xdotool key --clearmodifiers ctrl+a BackSpace");
    type_text(text);
    ASSERT_TRUE(wait_until([&] { return host->eval("return " + find + ".value;") == text; }))
        << find << " holds " << host->eval("return " + find + ".value;").dump();
  }

  // Waits until the page shows the message `text`.
  bool shows_message(const std::string& text) {
    return wait_until(
        [&] {
          last = host->eval(kMessages);
          if (!last.is_array()) return false;
          for (const Json& m : last)
            if (m == text) return true;
          return false;
        },
        std::chrono::seconds(60));
  }

  void wait_for(const std::string& find) {
    ASSERT_TRUE(wait_until([&] { return host->eval("return !!" + find + ";") == true; }, std::chrono::seconds(60))) << find;
  }

  Json last;
};

TEST_F(SettingsScreen, ConfiguresCustomSmtpSendsTheTestInvitesAMemberAndAddsAWebhook) {
  SmtpPeer smtp;
  const std::string user = SmtpPeer::unique("settings");
  smtp.add_login(user, "smtp-pass-1");
  const std::string office = SmtpPeer::unique("office") + "@lopezlaw.example";
  testing_support::WebhookReceiver receiver;

  start(0, secrets_and_links());
  ASSERT_NO_FATAL_FAILURE(sign_in_as_admin());
  press("document.querySelector('aside[aria-label=Sidebar] button[aria-label=\"Settings\"]')");
  ASSERT_NO_FATAL_FAILURE(wait_for("document.querySelector('nav[aria-label=\"Settings tabs\"]')"));
  const Json tabs = host->eval("return [...document.querySelectorAll('nav[aria-label=\"Settings tabs\"] button')].map((b) => b.textContent.trim());");
  EXPECT_EQ(tabs, Json({"General", "Export Rules", "Integrations", "Team", "Tenant Account", "User Account", "About"}));

  // Custom SMTP through the local server's STARTTLS listener.
  open_tab("Integrations");
  ASSERT_NO_FATAL_FAILURE(wait_for("document.querySelector('button[aria-label=\"Custom SMTP\"]')"));
  screenshot("settings-email-providers.png");
  press("document.querySelector('button[aria-label=\"Custom SMTP\"]')");
  ASSERT_NO_FATAL_FAILURE(fill(field("SMTP Host"), SmtpPeer::host()));
  ASSERT_NO_FATAL_FAILURE(fill(field("SMTP Port"), std::to_string(SmtpPeer::port()), true));
  ASSERT_NO_FATAL_FAILURE(fill(field("Username"), user));
  ASSERT_NO_FATAL_FAILURE(fill(field("Password"), "smtp-pass-1"));
  ASSERT_NO_FATAL_FAILURE(fill(field("From Email"), office));
  ASSERT_NO_FATAL_FAILURE(fill(field("From Name"), "Lopez Law"));
  press(switch_of("Enable Email Integration"));
  ASSERT_TRUE(wait_until([&] { return host->eval("return " + switch_of("Enable Email Integration") + ".getAttribute('aria-checked');") == "true"; }));

  press_button("Test Connection");
  ASSERT_TRUE(shows_message("Test email sent to " + office + "!")) << last.dump() << host->process().all_stderr();
  const auto tests = smtp.messages_to(office);
  ASSERT_EQ(tests.size(), 1u);
  EXPECT_EQ(tests[0]["username"], user);
  EXPECT_EQ(tests[0]["secure"], true);
  EXPECT_EQ(testing_support::parse_mime_message(tests[0]["raw"].get<std::string>()).subject, "Zizivido - Test Email");
  screenshot("settings-email-test-sent.png");

  press_button("Save Settings");
  ASSERT_TRUE(shows_message("Settings saved successfully!")) << last.dump();
  EXPECT_TRUE(databases.app.scalar("SELECT email_smtp_password FROM tenant_settings").starts_with("enc2:"));
  EXPECT_EQ(databases.app.scalar("SELECT email_smtp_host FROM tenant_settings"), SmtpPeer::host());

  // Back on the page, the stored password shows only as set.
  open_tab("Integrations");
  ASSERT_NO_FATAL_FAILURE(wait_for(field("Password")));
  EXPECT_EQ(host->eval("return " + field("Password") + ".value;"), "");
  EXPECT_EQ(host->eval("return document.querySelector('[data-testid=secret-state]')?.textContent;"),
            "Set: leave empty to keep the stored one");

  // A member invited by e-mail; the invitation goes out through the saved settings.
  const std::string invitee = SmtpPeer::unique("invitee") + "@example.com";
  open_tab("Team");
  ASSERT_NO_FATAL_FAILURE(fill("document.querySelector('input[placeholder=\"Email address\"]')", invitee));
  press_button("Send Invite");
  ASSERT_TRUE(shows_message("Invitation sent to " + invitee)) << last.dump() << host->process().all_stderr();
  ASSERT_NO_FATAL_FAILURE(wait_for("document.querySelector('li[aria-label=" + quoted(invitee) + "]')"));
  EXPECT_TRUE(wait_until([&] { return smtp.messages_to(invitee).size() == 1; })) << host->process().all_stderr();
  EXPECT_EQ(databases.app.scalar("SELECT role FROM invitations WHERE email = $1", {invitee}), "member");
  screenshot("settings-team-invited.png");

  // A webhook with a generated secret, tested against the receiver, then saved.
  open_tab("Integrations");
  ASSERT_NO_FATAL_FAILURE(wait_for("[...document.querySelectorAll('[role=tab]')].find((t) => t.textContent.trim() === 'Webhooks')"));
  press("[...document.querySelectorAll('[role=tab]')].find((t) => t.textContent.trim() === 'Webhooks')");
  ASSERT_NO_FATAL_FAILURE(wait_for("[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Add Webhook')"));
  press_button("Add Webhook");
  ASSERT_NO_FATAL_FAILURE(fill(field("Name *"), "Intake CRM"));
  ASSERT_NO_FATAL_FAILURE(fill(field("Webhook URL *"), receiver.url("/hook")));
  press_button("Generate");
  ASSERT_TRUE(wait_until([&] { return host->eval("return " + field("Signing Secret (optional)") + ".value.length;") == 64; }));
  const std::string secret = host->eval("return " + field("Signing Secret (optional)") + ".value;");
  press("document.querySelector('[role=checkbox][aria-label=\"Lead Claimed\"]')");
  press_button("Test URL");
  ASSERT_TRUE(shows_message("Webhook URL is valid")) << last.dump();
  const auto requests = receiver.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(Json::parse(requests[0].body)["event"], "test");
  EXPECT_EQ(requests[0].header("X-Webhook-Signature"),
            "sha256=" + testing_support::reference_hmac_sha256_hex(secret, requests[0].body));
  screenshot("settings-webhook-tested.png");

  press_button("Create Webhook");
  ASSERT_NO_FATAL_FAILURE(wait_for("document.querySelector('li[aria-label=\"Intake CRM\"]')"));
  EXPECT_EQ(host->eval("return document.querySelector('li[aria-label=\"Intake CRM\"]').innerText.includes('Events: Lead Claimed');"), true);
  EXPECT_TRUE(databases.app.scalar("SELECT secret FROM webhooks WHERE name = 'Intake CRM'").starts_with("enc2:"));
  screenshot("settings-webhooks.png");
}

}  // namespace
