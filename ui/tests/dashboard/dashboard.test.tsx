import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DashboardStats } from "../../src/api/types";
import { resetDay } from "../../src/pages/dashboard/AiQuotaCard";
import { deferred, rejectWith, SESSION, settle, startApp, TENANT, type Answers } from "../support/renderApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const STATS: DashboardStats = {
  total_claimed: 1234,
  claimed_today: 8,
  claimed_this_month: 12,
  daily_limit: 10,
  monthly_limit: 10,
  exports_today: 2,
  exports_daily_limit: null,
  enrichments_today: 3,
  enrichments_this_month: 30,
  enrichments_daily_limit: null,
  enrichments_monthly_limit: 0,
  validations_today: 80,
  validations_this_month: 150,
  validations_daily_limit: 100,
  validations_monthly_limit: 100,
  presorts_today: 0,
  presorts_this_month: 0,
  presorts_daily_limit: 5,
  presorts_monthly_limit: 20,
};

const QUOTA = { generations_used: 4, generations_limit: 20, remaining: 16, can_generate: true, next_reset_at: "2026-06-01" };

async function dashboard(answers: Answers = {}) {
  const app = startApp({
    auth_get_session: SESSION,
    get_dashboard_stats: STATS,
    ai_get_quota: QUOTA,
    storage_get_status: { enabled: false, plan_allows_storage: false },
    ...answers,
  });
  for (let round = 0; round < 4; round++) await settle(1);
  return app;
}

/** Lets a failing query use up its four attempts (1 + 2 + 4 s of waiting). */
const exhaustRetries = async () => {
  for (let round = 0; round < 4; round++) await settle(4000);
};

const card = (name: string) => within(screen.getByRole("region", { name }));
const topCard = (title: string) => screen.getByText(title).closest(".card") as HTMLElement;
const usageText = (region: string, label: string) =>
  card(region).getByText(label).parentElement!.lastElementChild as HTMLElement;

describe("usage", () => {
  it("asks for its data with the Part's arguments, the AI quota for the session's tenant", async () => {
    const app = await dashboard();
    expect(app.callsOf("get_dashboard_stats")).toEqual([{ cmd: "get_dashboard_stats", args: {} }]);
    expect(app.callsOf("get_claimed_leads")).toEqual([
      { cmd: "get_claimed_leads", args: { limit: 10, offset: 0, search: null } },
    ]);
    expect(app.callsOf("ai_get_quota")).toEqual([{ cmd: "ai_get_quota", args: { tenantId: TENANT.id } }]);
    expect(app.callsOf("storage_get_status")).toHaveLength(1);
    expect(app.callsOf("storage_get_quota")).toHaveLength(0);
    expect(screen.getByRole("heading", { name: "Dashboard" })).toBeVisible();
    expect(screen.getByText("Overview of your lead activity")).toBeInTheDocument();
  });

  it("colours the top cards by share: 8 of 10 amber at 80 %, 12 of 10 red and full; no limit, no bar", async () => {
    await dashboard();
    expect(within(topCard("Total Claimed")).getByText("1,234")).toBeInTheDocument();
    const daily = within(topCard("Daily Claims"));
    expect(daily.getByTestId("quota-usage")).toHaveTextContent("8 / 10");
    expect(daily.getByTestId("quota-usage")).toHaveClass("text-amber-600");
    expect(daily.getByTestId("usage-bar-fill")).toHaveStyle({ width: "80%" });
    expect(daily.getByTestId("usage-bar-fill")).toHaveClass("bg-amber-500");
    const monthly = within(topCard("Monthly Claims"));
    expect(monthly.getByTestId("quota-usage")).toHaveClass("text-red-600");
    expect(monthly.getByTestId("usage-bar-fill")).toHaveStyle({ width: "100%" });
    const exports = within(topCard("Exports Today"));
    expect(exports.queryByTestId("quota-usage")).toBeNull();
    expect(exports.queryByTestId("usage-bar-fill")).toBeNull();
  });

  it("reads Unlimited for an empty limit, Upgrade to access for 0, and colours the lines", async () => {
    await dashboard();
    expect(usageText("Lead Enrichments", "Daily")).toHaveTextContent("Unlimited");
    expect(usageText("Lead Enrichments", "Monthly")).toHaveTextContent("Upgrade to access");
    expect(usageText("Address Validations", "Daily")).toHaveTextContent("80 / 100");
    expect(usageText("Address Validations", "Daily")).toHaveClass("text-amber-600");
    expect(usageText("Address Validations", "Monthly")).toHaveTextContent("150 / 100");
    expect(usageText("Address Validations", "Monthly")).toHaveClass("text-red-600");
    expect(usageText("USPS Presort", "Monthly")).toHaveTextContent("0 / 20");
  });

  it("shows the skeleton until the statistics arrive; failing, zeros and Not available everywhere", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    await dashboard({ get_dashboard_stats: rejectWith("Database error: timeout") });
    expect(screen.queryByText("Overview of your lead activity")).toBeNull();
    expect(document.querySelector("[aria-busy=true] .animate-pulse")).not.toBeNull();

    await exhaustRetries();
    expect(screen.getByText("Overview of your lead activity")).toBeInTheDocument();
    expect(within(topCard("Total Claimed")).getByText("0")).toBeInTheDocument();
    expect(screen.queryAllByTestId("quota-usage")).toHaveLength(0);
    for (const [region, label] of [
      ["Lead Enrichments", "Daily"],
      ["Lead Enrichments", "Monthly"],
      ["Address Validations", "Daily"],
      ["USPS Presort", "Monthly"],
    ]) {
      expect(usageText(region, label)).toHaveTextContent("Not available");
    }
  });
});

describe("AI quota", () => {
  it("shows the period's use, what remains and the reset day, that day west and east of UTC", async () => {
    for (const zone of ["America/Los_Angeles", "Pacific/Auckland"]) {
      process.env.TZ = zone;
      expect(resetDay("2026-06-01")).toBe(new Date(2026, 5, 1).toLocaleDateString());
      expect(new Date(2026, 5, 1).getDate()).toBe(1);
    }
    await dashboard();
    const ai = card("AI Letter Generation");
    expect(usageText("AI Letter Generation", "This Period")).toHaveTextContent("4 / 20");
    expect(ai.getByText("16 generations")).toBeInTheDocument();
    expect(ai.getByText("Resets").nextElementSibling).toHaveTextContent(resetDay("2026-06-01"));
  });

  it("an unlimited plan has nothing remaining to count; one left reads in the singular", async () => {
    await dashboard({ ai_get_quota: { ...QUOTA, generations_limit: null, remaining: null } });
    expect(card("AI Letter Generation").getByText("Remaining").nextElementSibling).toHaveTextContent(/^Unlimited$/);
    cleanup();
    await dashboard({ ai_get_quota: { ...QUOTA, remaining: 1 } });
    expect(card("AI Letter Generation").getByText("1 generation")).toBeInTheDocument();
  });

  it("failing, reads Not available, 0 generations and no reset line", async () => {
    await dashboard({ ai_get_quota: rejectWith("Not authenticated") });
    await exhaustRetries();
    expect(usageText("AI Letter Generation", "This Period")).toHaveTextContent("Not available");
    expect(card("AI Letter Generation").getByText("0 generations")).toBeInTheDocument();
    expect(card("AI Letter Generation").queryByText("Resets")).toBeNull();
  });
});

describe("storage", () => {
  it("activates storage the plan allows, then shows its use against the plan's limit", async () => {
    const activation = deferred<unknown>();
    const app = await dashboard({
      storage_get_status: { enabled: false, plan_allows_storage: true },
      storage_enable: () => activation.promise,
    });
    const storage = card("Cloud Storage");
    expect(storage.getByText("Cloud storage is available on your plan but not yet activated")).toBeInTheDocument();
    fireEvent.click(storage.getByRole("button", { name: "Activate Storage" }));
    await settle(1);
    expect(storage.getByRole("button", { name: "Activating..." })).toBeDisabled();

    app.answer("storage_get_status", { enabled: true, plan_allows_storage: true });
    app.answer("storage_get_quota", {
      used_bytes: 0,
      max_bytes: 104857600,
      remaining_formatted: "100.0 MB",
      max_formatted: "100.0 MB",
    });
    await act(async () => activation.resolve({ enabled: true, plan_allows_storage: true }));
    for (let round = 0; round < 4; round++) await settle(1);
    expect(app.callsOf("storage_get_status")).toHaveLength(2);
    expect(usageText("Cloud Storage", "Used")).toHaveTextContent("0 B / 100.0 MB");
    expect(card("Cloud Storage").getByText("Total Limit").nextElementSibling).toHaveTextContent("100.0 MB");
  });

  it("a failed activation leaves the card as it was and says nothing", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    await dashboard({
      storage_get_status: { enabled: false, plan_allows_storage: true },
      storage_enable: rejectWith("Storage is not enabled on your plan"),
    });
    fireEvent.click(card("Cloud Storage").getByRole("button", { name: "Activate Storage" }));
    for (let round = 0; round < 3; round++) await settle(1);
    expect(card("Cloud Storage").getByRole("button", { name: "Activate Storage" })).toBeEnabled();
    expect(screen.queryByText(/Storage is not enabled/)).toBeNull();
  });

  it("a failing status (a command not yet built) shows that the plan has no storage", async () => {
    await dashboard({ storage_get_status: rejectWith("storage_get_status is not available in this build") });
    expect(screen.queryByText("Storage is not available on your current plan")).toBeNull();
    await exhaustRetries();
    expect(card("Cloud Storage").getByText("Storage is not available on your current plan")).toBeInTheDocument();
  });
});

describe("recent claims", () => {
  it("lists the claims with their lead ids and days; empty or failed, the empty text", async () => {
    const claims = Array.from({ length: 10 }, (_, i) => ({
      id: `c-${i}`,
      lead_id: 500 + i,
      docket_number: `MJ-${i}`,
      claimed_at: "2026-03-05T14:30:00Z",
    }));
    await dashboard({ get_claimed_leads: claims });
    const recent = card("Recent Claims");
    expect(recent.getAllByRole("listitem")).toHaveLength(10);
    expect(recent.getByText("Lead ID: 503")).toBeInTheDocument();
    expect(recent.getAllByText("Mar 5, 2026")).toHaveLength(10);
  });

  it("reads Loading... while the claims load, then the empty text when they fail", async () => {
    await dashboard({ get_claimed_leads: rejectWith("Database error: boom") });
    expect(card("Recent Claims").getByText("Loading...")).toBeInTheDocument();
    await exhaustRetries();
    expect(card("Recent Claims").getByText("No claimed leads yet. Start exploring leads to claim them!")).toBeInTheDocument();
  });
});
