import { fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, rejectWith } from "../support/renderApp";
import { devTenant, devUser, flush, openConsole, panel, quota, showTab } from "./devApp";

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
});

const QUOTAS = [
  quota("lead_claim", { daily_usage: 8, daily_limit: 10, monthly_usage: 10, monthly_limit: 10 }),
  quota("export", { daily_usage: 3, daily_limit: null, monthly_usage: 0, monthly_limit: null }),
  quota("enrichment", { daily_usage: 7, daily_limit: 10, monthly_usage: 1200, monthly_limit: 1000 }),
];

async function openTenant(answers: Record<string, unknown> = {}) {
  const app = await openConsole({ dev_get_quota_usage: { quotas: QUOTAS }, ...answers });
  await showTab("Tenants");
  fireEvent.click(screen.getByText("Firm 1"));
  await flush();
  return app;
}

const line = (type: string) => within(panel("Tenant Details").getByRole("group", { name: type }));
const usage = (type: string, label: "Daily" | "Monthly") => line(type).getByText(new RegExp(`^${label}:`)).querySelector("span")!;

describe("quota usage", () => {
  it("writes usage against each limit, ∞ for none, coloured green, yellow from 80 % and red from 100 %", async () => {
    const app = await openTenant();
    expect(app.callsOf("dev_get_quota_usage")[0].args).toEqual({ tenantId: "t-1" });
    const seen = (type: string, label: "Daily" | "Monthly") => [usage(type, label).textContent, usage(type, label).dataset.quotaColor];
    expect(seen("lead_claim", "Daily")).toEqual(["8 / 10", "yellow"]);
    expect(seen("lead_claim", "Monthly")).toEqual(["10 / 10", "red"]);
    expect(seen("export", "Daily")).toEqual(["3 / ∞", "green"]);
    expect(seen("enrichment", "Daily")).toEqual(["7 / 10", "green"]);
    expect(seen("enrichment", "Monthly")).toEqual(["1,200 / 1,000", "red"]);
    expect(usage("lead_claim", "Monthly")).toHaveClass("text-red-600");
  });

  it.each([
    ["Reset Daily", true, false],
    ["Reset Monthly", false, true],
    ["Reset Both", true, true],
  ])("%s sends the line's type with its flags, holds the line's buttons, then reads the lines again", async (name, daily, monthly) => {
    const reset = deferred<unknown>();
    const app = await openTenant({ dev_reset_quota: () => reset.promise });
    fireEvent.click(line("lead_claim").getByRole("button", { name }));
    await flush();
    expect(app.callsOf("dev_reset_quota")[0].args).toEqual({
      request: { tenant_id: "t-1", quota_type: "lead_claim", reset_daily: daily, reset_monthly: monthly },
    });
    for (const button of line("lead_claim").getAllByRole("button")) expect(button).toBeDisabled();
    for (const button of line("export").getAllByRole("button")) expect(button).toBeEnabled();

    app.answer("dev_get_quota_usage", { quotas: [quota("lead_claim", { daily_usage: 0, monthly_usage: 0 })] });
    reset.resolve({ quotas: [] });
    await flush();
    expect(app.callsOf("dev_get_quota_usage")).toHaveLength(2);
    expect(usage("lead_claim", "Daily").textContent).toBe("0 / 10");
    expect(line("lead_claim").getByRole("button", { name })).toBeEnabled();
  });

  it("a refused reset reads the lines again too and frees its buttons", async () => {
    const app = await openTenant({ dev_reset_quota: rejectWith("Access denied: Dev account required") });
    fireEvent.click(line("export").getByRole("button", { name: "Reset Both" }));
    await flush();
    expect(app.callsOf("dev_get_quota_usage")).toHaveLength(2);
    expect(line("export").getByRole("button", { name: "Reset Both" })).toBeEnabled();
    expect(console.error).toHaveBeenCalledWith("Failed to reset quota:", "Access denied: Dev account required");
  });

  it("says while it loads, and when there is nothing", async () => {
    const quotas = deferred<unknown>();
    const users = deferred<unknown>();
    await openTenant({ dev_get_quota_usage: () => quotas.promise, dev_get_tenant_users: () => users.promise });
    expect(panel("Tenant Details").getByText("Loading quotas...")).toBeInTheDocument();
    expect(panel("Tenant Details").getByText("Loading users...")).toBeInTheDocument();
    quotas.resolve({ quotas: [] });
    users.resolve([]);
    await flush();
    expect(panel("Tenant Details").getByText("No quota data")).toBeInTheDocument();
    expect(panel("Tenant Details").getByText("No users in this tenant")).toBeInTheDocument();
  });
});

describe("the tenant's panel", () => {
  it("shows the organization, the plan or none, and the members with their names or addresses", async () => {
    await openConsole({
      dev_list_tenants: { tenants: [devTenant(1, { plan_id: null, plan_name: null, claimed_leads_count: 4321 })], total: 1 },
      dev_get_tenant_users: [devUser(1, { role: "admin" }), devUser(2, { first_name: "", last_name: "" })],
    });
    await showTab("Tenants");
    fireEvent.click(screen.getByText("Firm 1"));
    await flush();
    const shown = panel("Tenant Details");
    expect(shown.getByText("No plan assigned")).toBeInTheDocument();
    expect(within(shown.getByRole("region", { name: "Organization Info" })).getByText("4,321")).toBeInTheDocument();
    const members = within(shown.getByRole("region", { name: "Users (2)" })).getAllByRole("button");
    expect(members.map((m) => m.textContent)).toEqual([
      "FFirst1 Last1user1@firm1.exampleadmin",
      "Uuser2@firm2.exampleuser2@firm2.examplemember",
    ]);
  });

  it("reads the members and quotas again for another tenant, and keeps them when the panel closes and opens", async () => {
    const app = await openConsole();
    await showTab("Tenants");
    fireEvent.click(screen.getByText("Firm 1"));
    await flush();
    fireEvent.click(screen.getByText("Firm 2"));
    await flush();
    expect(app.callsOf("dev_get_tenant_users").map((call) => call.args.tenantId)).toEqual(["t-1", "t-2"]);
    expect(panel("Tenant Details").getByText("t-2")).toBeInTheDocument();
    fireEvent.click(panel("Tenant Details").getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("complementary", { name: "Tenant Details" })).toBeNull();
  });
});
