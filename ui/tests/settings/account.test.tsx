import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Tenant } from "../../src/api/types";
import { mailerIdError, mailerIdInput } from "../../src/pages/settings/account/mailerId";
import { useAppStore } from "../../src/store/appStore";
import { deferred, invitation, rejectWith, TENANT, USER } from "../support/renderApp";
import { card, flush, openSettings, openTab, type } from "./settingsApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const dialog = () => within(screen.getByRole("dialog"));

async function tenantTab(tenant: Partial<Tenant> = {}, answers = {}) {
  const app = await openSettings({ auth_get_session: { user: USER, tenant: { ...TENANT, ...tenant } }, ...answers });
  await openTab("Tenant Account");
  return app;
}

describe("mailer-id input rules", () => {
  it.each([
    ["12a3-45 6", "123456"],
    ["1234567890123", "123456789"],
    ["", ""],
  ])("typing %j keeps %j", (typed, kept) => {
    expect(mailerIdInput(typed)).toBe(kept);
  });

  it.each([
    ["", null],
    ["  ", null],
    ["123456", null],
    [" 123456789 ", null],
    ["1234567", "USPS Mailer ID must be 6 or 9 digits"],
    ["12345", "USPS Mailer ID must be 6 or 9 digits"],
    ["12345a", "USPS Mailer ID must contain only digits"],
  ])("saving %j is refused with %j", (value, refusal) => {
    expect(mailerIdError(value)).toBe(refusal);
  });
});

describe("Tenant Account tab", () => {
  it("refuses 7 digits without a call, saves 9 and shows them; empty saves null and shows Disabled", async () => {
    const app = await tenantTab({}, {
      update_tenant_mailer_id: (args: Record<string, unknown>) => ({ ...TENANT, usps_mailer_id: args.uspsMailerId }),
    });
    const mailing = card("USPS Mailing Settings");
    expect(mailing.getByTestId("mailer-id")).toHaveTextContent("Not configured");
    expect(mailing.getByTestId("imb-state")).toHaveTextContent("Disabled");
    fireEvent.click(mailing.getByRole("button", { name: "Add Mailer ID" }));
    const field = dialog().getByLabelText("Mailer ID (6 or 9 digits)");
    type(field, "123-4567");
    expect(field).toHaveValue("1234567");
    fireEvent.click(dialog().getByRole("button", { name: "Save" }));
    await flush();
    expect(dialog().getByRole("alert")).toHaveTextContent("USPS Mailer ID must be 6 or 9 digits");
    expect(app.callsOf("update_tenant_mailer_id")).toHaveLength(0);

    type(field, "123456789");
    fireEvent.click(dialog().getByRole("button", { name: "Save" }));
    await flush();
    expect(app.callsOf("update_tenant_mailer_id")).toEqual([{ cmd: "update_tenant_mailer_id", args: { uspsMailerId: "123456789" } }]);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(mailing.getByTestId("mailer-id")).toHaveTextContent("123456789");
    expect(mailing.getByTestId("imb-state")).toHaveTextContent("Enabled");
    expect(useAppStore.getState().tenant?.usps_mailer_id).toBe("123456789");

    fireEvent.click(mailing.getByRole("button", { name: "Edit Mailer ID" }));
    expect(dialog().getByLabelText("Mailer ID (6 or 9 digits)")).toHaveValue("123456789");
    type(dialog().getByLabelText("Mailer ID (6 or 9 digits)"), "");
    fireEvent.click(dialog().getByRole("button", { name: "Save" }));
    await flush();
    expect(app.callsOf("update_tenant_mailer_id")[1].args).toEqual({ uspsMailerId: null });
    expect(mailing.getByTestId("mailer-id")).toHaveTextContent("Not configured");
    expect(mailing.getByTestId("imb-state")).toHaveTextContent("Disabled");
  });

  it("keeps the dialog and the input open with the native refusal", async () => {
    await tenantTab({}, { update_tenant_mailer_id: rejectWith("Only admins can update USPS Mailer ID") });
    fireEvent.click(card("USPS Mailing Settings").getByRole("button", { name: "Add Mailer ID" }));
    type(dialog().getByLabelText("Mailer ID (6 or 9 digits)"), "654321");
    fireEvent.click(dialog().getByRole("button", { name: "Save" }));
    await flush();
    expect(dialog().getByRole("alert")).toHaveTextContent("Only admins can update USPS Mailer ID");
    expect(dialog().getByLabelText("Mailer ID (6 or 9 digits)")).toHaveValue("654321");
  });

  it("saves the organization trimmed, a blank address as null, and shows the answer", async () => {
    const save = deferred<Tenant>();
    const app = await tenantTab({ address: "1 Main St" }, { update_tenant_details: () => save.promise });
    const org = card("Organization");
    expect(org.getByTestId("company-name")).toHaveTextContent(TENANT.name);
    expect(org.getByTestId("company-address")).toHaveTextContent("1 Main St");
    fireEvent.click(org.getByRole("button", { name: "Edit Organization" }));
    expect(dialog().getByLabelText("Company Name")).toHaveValue(TENANT.name);
    type(dialog().getByLabelText("Company Name"), "   ");
    expect(dialog().getByRole("button", { name: "Save Changes" })).toBeDisabled();
    type(dialog().getByLabelText("Company Name"), "  Lopez Law  ");
    type(dialog().getByLabelText("Address (optional)"), "   ");
    fireEvent.click(dialog().getByRole("button", { name: "Save Changes" }));
    await flush();
    expect(app.callsOf("update_tenant_details")).toEqual([{ cmd: "update_tenant_details", args: { name: "Lopez Law", address: null } }]);
    expect(dialog().getByRole("button", { name: "Saving..." })).toBeDisabled();
    await act(async () => save.resolve({ ...TENANT, name: "Lopez Law", address: null }));
    await flush();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(org.getByTestId("company-name")).toHaveTextContent("Lopez Law");
    expect(org.getByTestId("company-address")).toHaveTextContent("Not set");
  });

  it("shows a failed organization save in the dialog, which stays open", async () => {
    await tenantTab({}, { update_tenant_details: rejectWith("Organization name cannot exceed 200 characters") });
    fireEvent.click(card("Organization").getByRole("button", { name: "Edit Organization" }));
    fireEvent.click(dialog().getByRole("button", { name: "Save Changes" }));
    await flush();
    expect(dialog().getByRole("alert")).toHaveTextContent("Organization name cannot exceed 200 characters");
    expect(dialog().getByLabelText("Company Name")).toHaveValue(TENANT.name);
  });

  it.each([
    [{ plan_name: "Pro", max_users: null, max_leads_daily: null, max_leads_monthly: 500, max_enrichments_monthly: 40 }, "Pro", ["Users", "Unlimited", "Monthly Leads", "500", "Enrichments", "40/mo"]],
    [{ plan_id: "free", max_users: 1, max_leads_daily: 10, max_leads_monthly: 0, max_enrichments_monthly: null }, "free", ["Users", "1", "Daily Leads", "10", "Enrichments", "Unlimited/mo"]],
    [{}, "free", []],
  ])("shows the plan %j with its limits", async (plan, badge, cells) => {
    await tenantTab(plan);
    const subscription = card("Subscription");
    expect(subscription.getByTestId("plan-badge")).toHaveTextContent(badge);
    const shown = [...subscription.getByTestId("plan-badge").closest("section")!.querySelectorAll(".grid p")].map((p) => p.textContent);
    expect(shown).toEqual(cells);
  });

  it("draws Clear History in the destructive colour alone, with no primary fill to compete", async () => {
    await tenantTab();
    const clear = screen.getByRole("button", { name: "Clear History" });
    expect(clear).toHaveClass("bg-destructive");
    expect(clear).not.toHaveClass("bg-primary");
  });

  it("reads the plan afresh each time it is shown, so a plan changed elsewhere shows", async () => {
    const free = { ...TENANT, plan_id: "free", plan_name: "Free", max_users: 1, max_leads_daily: 10, max_leads_monthly: 50 };
    const app = await tenantTab(free);
    expect(card("Subscription").getByTestId("plan-badge")).toHaveTextContent("Free");

    // moved to Enterprise in the developer console
    app.answer("auth_get_session", { user: USER, tenant: { ...free, plan_id: "enterprise", plan_name: "Enterprise", max_users: null, max_leads_daily: null, max_leads_monthly: null } });
    await openTab("General");
    await openTab("Tenant Account");
    const subscription = card("Subscription");
    expect(subscription.getByTestId("plan-badge")).toHaveTextContent("Enterprise");
    const shown = [...subscription.getByTestId("plan-badge").closest("section")!.querySelectorAll(".grid p")].map((p) => p.textContent);
    expect(shown).toEqual(["Users", "Unlimited"]);
    expect(useAppStore.getState().tenant?.plan_name).toBe("Enterprise");
  });
});

describe("User Account tab", () => {
  it("answers an invitation: both buttons wait, then it leaves the list", async () => {
    const accept = deferred<boolean>();
    const app = await openSettings(
      {
        get_my_pending_invitations: [{ ...invitation("i-1", "Harbor Legal Aid"), inviter_name: "Ann Lee", created_at: "2026-01-01T12:00:00Z", expires_at: "2026-01-08T12:00:00Z" }],
        accept_org_invitation: () => accept.promise,
      },
      {},
      "user",
    );
    const row = within(screen.getByRole("listitem", { name: "Harbor Legal Aid" }));
    expect(row.getByText("Member")).toBeInTheDocument();
    expect(row.getByText("Invited by Ann Lee · Jan 1, 2026")).toBeInTheDocument();
    expect(row.getByText("Expires Jan 8, 2026")).toBeInTheDocument();
    fireEvent.click(row.getByRole("button", { name: "Accept" }));
    await flush();
    expect(app.callsOf("accept_org_invitation")).toEqual([{ cmd: "accept_org_invitation", args: { invitationId: "i-1" } }]);
    expect(row.getByRole("button", { name: "Accept" })).toBeDisabled();
    expect(row.getByRole("button", { name: "Decline" })).toBeDisabled();
    await act(async () => accept.resolve(true));
    await flush();
    expect(screen.queryByRole("region", { name: "Pending Invitations" })).toBeNull();
    expect(useAppStore.getState().pendingInvites).toEqual([]);
  });

  it("keeps a row whose decline fails and says so on the console", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    await openSettings(
      { get_my_pending_invitations: [invitation("i-1", "Harbor Legal Aid")], decline_org_invitation: rejectWith("This invitation is not for you") },
      {},
      "user",
    );
    fireEvent.click(screen.getByRole("button", { name: "Decline" }));
    await flush();
    expect(consoleError).toHaveBeenCalledWith("Failed to decline invitation:", expect.anything());
    expect(screen.getByRole("button", { name: "Decline" })).toBeEnabled();
    expect(useAppStore.getState().pendingInvites).toHaveLength(1);
  });

  it("edits the profile trimmed and shows the answer; a refusal stays in the dialog", async () => {
    let refuse = true;
    const app = await openSettings(
      {
        update_user_profile: (args: Record<string, unknown>) => {
          if (refuse) throw "Name cannot exceed 100 characters";
          return { ...USER, first_name: args.firstName, last_name: args.lastName };
        },
      },
      { role: "member" },
      "user",
    );
    const profile = card("Profile");
    expect(profile.getByTestId("profile-initials")).toHaveTextContent("ML");
    expect(profile.getByTestId("profile-name")).toHaveTextContent("Maria Lopez");
    expect(profile.getByText("Member")).toBeInTheDocument();
    fireEvent.click(profile.getByRole("button", { name: "Edit Profile" }));
    type(dialog().getByLabelText("Last Name"), " ");
    expect(dialog().getByRole("button", { name: "Save Changes" })).toBeDisabled();
    type(dialog().getByLabelText("First Name"), " Mia ");
    type(dialog().getByLabelText("Last Name"), " Lopez-Ruiz ");
    fireEvent.click(dialog().getByRole("button", { name: "Save Changes" }));
    await flush();
    expect(dialog().getByRole("alert")).toHaveTextContent("Name cannot exceed 100 characters");
    refuse = false;
    fireEvent.click(dialog().getByRole("button", { name: "Save Changes" }));
    await flush();
    expect(app.callsOf("update_user_profile")[1].args).toEqual({ firstName: "Mia", lastName: "Lopez-Ruiz" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(profile.getByTestId("profile-initials")).toHaveTextContent("ML");
    expect(profile.getByTestId("profile-name")).toHaveTextContent("Mia Lopez-Ruiz");
  });
});
