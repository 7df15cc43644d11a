// End to end through the developer console, set up as the demo is: the demo user, listed as a
// developer, signs in through the real sign-in window, opens "Dev Tools", creates a plan with
// the pointer and the keyboard, assigns it to the demo tenant and sees its limits on that
// tenant's Dashboard after going back there; the database holds what the screen says. A user
// who is no developer sees no "Dev Tools" and is refused the console's commands. Screenshots go
// to $ZZ_SCREENSHOT_DIR, else to a kept folder that the test prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "window/program_with_services.hpp"

namespace {

using Json = window_test::PageJson;
using window_test::quoted;
using window_test::run;
using window_test::wait_until;

// What the window shows, read from its document.
const std::string kScreen = R"(
const text = (e) => e?.textContent.trim() ?? null;
const devPage = document.querySelector("section[aria-label='Dev Control Panel']");
const dashboard = document.querySelector("section[aria-label=Dashboard]");
const dialog = document.querySelector("[role=dialog][aria-modal=true]");
const tenantPanel = document.querySelector("aside[aria-label='Tenant Details']");
const quotaLine = (type) => {
  const group = tenantPanel?.querySelector(`[role=group][aria-label=${type}]`);
  return group ? [...group.querySelectorAll("p")].map(text) : null;
};
const usage = (title) => {
  const card = [...(dashboard?.querySelectorAll(".card") ?? [])].find((c) =>
    [...c.querySelectorAll("div")].some((d) => d.children.length === 0 && text(d) === title));
  return text(card?.querySelector("[data-testid=quota-usage]"));
};
return {
  sidebar: [...document.querySelectorAll("aside[aria-label=Sidebar] nav button")].map((b) => b.getAttribute("aria-label") ?? text(b)),
  console: devPage ? {
    tab: text(devPage.querySelector("[role=tab][aria-selected=true]")),
    loading: !!devPage.querySelector("td[colspan]") && text(devPage.querySelector("td[colspan]")) === "Loading...",
    rows: [...devPage.querySelectorAll("tbody tr")].filter((r) => r.cells.length > 1).map((r) => [...r.cells].slice(0, 5).map(text)),
    plans: Object.fromEntries([...devPage.querySelectorAll("article")].map((a) => [a.getAttribute("aria-label"),
      Object.fromEntries([...a.querySelectorAll("div > div")].filter((d) => d.children.length === 2).map((d) => [text(d.children[0]), text(d.children[1])]))])),
  } : null,
  dialog: dialog ? text(dialog.querySelector("h2")) : null,
  tenantPanel: tenantPanel ? {
    plan: text([...tenantPanel.querySelectorAll("span")].find((s) => s.textContent.startsWith("Plan ID: "))),
    leadClaim: quotaLine("lead_claim"),
    export: quotaLine("export"),
  } : null,
  dashboard: dashboard ? { daily: usage("Daily Claims"), monthly: usage("Monthly Claims"), exports: usage("Exports Today") } : null,
};)";

// The field of the open dialog that the label with this text names.
std::string dialog_field(const std::string& label) {
  return "document.getElementById([...document.querySelectorAll('[role=dialog] label')].find((l) => l.textContent.trim() === " +
         quoted(label) + ")?.htmlFor)";
}

// The demo's settings, with the demo user listed as a developer.
window_test::HostOptions developer_demo() {
  window_test::HostOptions options;
  options.env.push_back({"DEVELOPER_EMAILS", "demo@example.com"});
  return options;
}

class DevConsole : public window_test::ProgramWithServices {
 protected:
  Json screen() { return host->eval(kScreen); }
  bool wait_screen(const std::function<bool(const Json&)>& shows) {
    return wait_until([&] { return shows(last = screen()); }, std::chrono::seconds(60));
  }

  // Signs in through the real window (the demo identity unless another was queued) and waits
  // for the Dashboard.
  void sign_in_to_dashboard() {
    ASSERT_NO_FATAL_FAILURE(sign_in());
    ASSERT_TRUE(wait_screen([](const Json& s) { return s["dashboard"].is_object() && s["dashboard"]["daily"].is_string(); }))
        << last.dump() << host->process().all_stderr();
  }

  // Types into the open dialog's field named by `label`, replacing what it holds.
  void fill_field(const std::string& label, const std::string& text) { fill(dialog_field(label), text); }

  void show_tab(const std::string& name) {
    press("[...document.querySelectorAll('[role=tab]')].find((t) => t.textContent.trim() === " + quoted(name) + ")");
    ASSERT_TRUE(wait_screen([&](const Json& s) { return s["console"].is_object() && s["console"]["tab"] == name; }))
        << last.dump();
  }

  Json last;
};

TEST_F(DevConsole, ADeveloperCreatesAPlanAssignsItToTheDemoTenantAndSeesItsLimitsOnTheDashboard) {
  start(0, developer_demo());
  ASSERT_NO_FATAL_FAILURE(sign_in_to_dashboard());
  // The Free plan of a new organization.
  EXPECT_EQ(last["dashboard"]["daily"], "0 / 10") << last.dump();
  EXPECT_EQ(last["dashboard"]["monthly"], "0 / 50") << last.dump();
  const std::string tenant_id = databases.app.scalar("SELECT tenant_id FROM users WHERE email = 'demo@example.com'");
  const std::string tenant = databases.app.scalar("SELECT name FROM tenants WHERE id = $1", {tenant_id});
  ASSERT_FALSE(tenant.empty());

  ASSERT_TRUE(wait_screen([](const Json& s) {
    return std::find(s["sidebar"].begin(), s["sidebar"].end(), "Dev Tools") != s["sidebar"].end();
  })) << last.dump();
  press("document.querySelector('aside[aria-label=Sidebar] button[aria-label=\"Dev Tools\"]')");
  ASSERT_TRUE(wait_screen([](const Json& s) {
    return s["console"].is_object() && s["console"]["loading"] == false && !s["console"]["rows"].empty();
  })) << last.dump();
  EXPECT_EQ(last["console"]["tab"], "Users");
  EXPECT_EQ(last["console"]["rows"][0][0], "demo@example.com") << last.dump();
  run("xdotool mousemove 0 0");
  screenshot("dev-console-users.png");

  // A plan made with the keyboard and the number inputs' buttons.
  ASSERT_NO_FATAL_FAILURE(show_tab("Plans"));
  ASSERT_TRUE(wait_screen([](const Json& s) { return s["console"]["plans"].contains("Free"); })) << last.dump();
  press_button("Add Plan");
  ASSERT_TRUE(wait_screen([](const Json& s) { return s["dialog"] == "Create Plan"; })) << last.dump();
  ASSERT_NO_FATAL_FAILURE(fill_field("Plan Name *", "Screen Pro"));
  ASSERT_NO_FATAL_FAILURE(fill_field("Leads Daily", "7"));
  ASSERT_NO_FATAL_FAILURE(fill_field("Leads Monthly", "70"));
  const std::string exports_plus = dialog_field("Exports Daily") + "?.parentElement.querySelector('button[aria-label=Increase]')";
  for (int press_count = 0; press_count < 4; ++press_count) press(exports_plus);
  ASSERT_TRUE(wait_until([&] { return host->eval("return " + dialog_field("Exports Daily") + "?.value ?? null;") == "3"; }));
  run("xdotool mousemove 0 0");
  screenshot("dev-console-create-plan.png");
  press_button("Create Plan");
  ASSERT_TRUE(wait_screen([](const Json& s) { return s["dialog"].is_null() && s["console"]["plans"].contains("Screen Pro"); }))
      << last.dump();
  const Json& card = last["console"]["plans"]["Screen Pro"];
  EXPECT_EQ(card["Leads Daily:"], "7") << card.dump();
  EXPECT_EQ(card["Leads Monthly:"], "70") << card.dump();
  EXPECT_EQ(card["Exports Daily:"], "3") << card.dump();
  EXPECT_EQ(card["Enrichments Daily:"], "∞") << card.dump();
  EXPECT_EQ(card["Storage:"], "Disabled") << card.dump();
  const std::string plan_id = databases.app.scalar("SELECT id FROM subscription_plans WHERE name = 'Screen Pro'");
  EXPECT_EQ(databases.app.scalar(
                "SELECT concat_ws(' ', max_leads_daily, max_leads_monthly, max_exports_daily, "
                "coalesce(max_enrichments_daily::text, 'null'), storage_enabled) FROM subscription_plans WHERE id = $1",
                {plan_id}),
            "7 70 3 null f");
  run("xdotool mousemove 0 0");
  screenshot("dev-console-plans.png");

  // The demo tenant opened, then given the plan through its edit dialog; the plan is chosen
  // from the keyboard as in any list box.
  ASSERT_NO_FATAL_FAILURE(show_tab("Tenants"));
  const std::string row =
      "[...document.querySelectorAll('section[aria-label=\"Dev Control Panel\"] tbody tr')].find((r) => r.cells[0]?.textContent.trim() === " +
      quoted(tenant) + ")";
  ASSERT_TRUE(wait_until([&] { return host->eval("return !!" + row + ";") == true; })) << screen().dump();
  press(row + ".cells[0]");
  ASSERT_TRUE(wait_screen([](const Json& s) { return s["tenantPanel"].is_object() && s["tenantPanel"]["leadClaim"].is_array(); }))
      << last.dump();
  EXPECT_EQ(last["tenantPanel"]["plan"], "Plan ID: free");
  EXPECT_EQ(last["tenantPanel"]["leadClaim"][0], "Daily: 0 / 10") << last.dump();
  press(row + ".querySelector('button[aria-label^=Edit]')");
  ASSERT_TRUE(wait_screen([](const Json& s) { return s["dialog"] == "Edit Tenant"; })) << last.dump();
  const std::string options = "[..." + dialog_field("Plan") + ".options].map((o) => o.text)";
  const Json offered = host->eval("return " + options + ";");
  EXPECT_EQ(std::find(offered.begin(), offered.end(), "No Plan"), offered.end()) << offered.dump();
  host->eval("return " + dialog_field("Plan") + ".focus(), true;");
  type_text("Screen");
  ASSERT_TRUE(wait_until([&] { return host->eval("return " + dialog_field("Plan") + ".value;") == plan_id; }))
      << host->eval("return " + dialog_field("Plan") + ".value;").dump();
  run("xdotool mousemove 0 0");
  screenshot("dev-console-edit-tenant.png");
  press_button("Save Changes");
  ASSERT_TRUE(wait_screen([&](const Json& s) {
    return s["dialog"].is_null() && s["tenantPanel"].is_object() && s["tenantPanel"]["plan"] == "Plan ID: " + plan_id &&
           s["tenantPanel"]["leadClaim"].is_array() && s["tenantPanel"]["leadClaim"][0] == "Daily: 0 / 7";
  })) << last.dump();
  EXPECT_EQ(last["tenantPanel"]["leadClaim"][1], "Monthly: 0 / 70") << last.dump();
  EXPECT_EQ(last["tenantPanel"]["export"][0], "Daily: 0 / 3") << last.dump();
  EXPECT_EQ(databases.app.scalar("SELECT plan_id FROM tenants WHERE id = $1", {tenant_id}), plan_id);
  run("xdotool mousemove 0 0");
  screenshot("dev-console-tenant-panel.png");

  // Back on the Dashboard: the tenant's limits are the new plan's.
  press("document.querySelector('aside[aria-label=Sidebar] button[aria-label=Dashboard]')");
  ASSERT_TRUE(wait_screen([](const Json& s) { return s["dashboard"].is_object() && s["dashboard"]["daily"] == "0 / 7"; }))
      << last.dump();
  EXPECT_EQ(last["dashboard"]["monthly"], "0 / 70") << last.dump();
  EXPECT_EQ(last["dashboard"]["exports"], "0 / 3") << last.dump();
  run("xdotool mousemove 0 0");
  screenshot("dev-console-dashboard-after.png");
}

TEST_F(DevConsole, AUserWhoIsNoDeveloperSeesNoConsoleAndIsRefusedItsCommands) {
  start(0, developer_demo());
  queue_jane();
  ASSERT_NO_FATAL_FAILURE(sign_in_to_dashboard());
  const Json refused = host->eval(R"(
try { await window.__ZIZIVIDO_IPC__.invoke("dev_list_users", { limit: 20, offset: 0 }); return "answered"; }
catch (reason) { return String(reason?.message ?? reason); })");
  EXPECT_EQ(refused, "Access denied: Dev account required");
  EXPECT_EQ(host->eval("return await window.__ZIZIVIDO_IPC__.invoke('dev_check_access', {});"), false);
  // The sidebar asked the same before these answers came.
  last = screen();
  for (const char* entry : {"Dashboard", "Lead Explorer", "Settings"})
    EXPECT_NE(std::find(last["sidebar"].begin(), last["sidebar"].end(), entry), last["sidebar"].end()) << entry << last.dump();
  EXPECT_EQ(std::find(last["sidebar"].begin(), last["sidebar"].end(), "Dev Tools"), last["sidebar"].end()) << last.dump();
  EXPECT_EQ(last["console"], nullptr);
  run("xdotool mousemove 0 0");
  screenshot("dev-console-not-a-developer.png");
}

}  // namespace
