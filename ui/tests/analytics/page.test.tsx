import { fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, rejectWith } from "../support/renderApp";
import { BUNDLE, button, chart, exhaustRetries, flush, openAnalytics } from "./analyticsApp";

const MID_MARCH = new Date(2026, 2, 15, 10, 30);
const FEBRUARY = { date_from: "2026-02-01", date_to: "2026-02-28", counties: null, case_types: null, courts: null };
const FILTERS_KEY = "zizivido-analytics-filters";

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(MID_MARCH);
});
afterEach(() => {
  vi.useRealTimers();
});

const bundleCalls = (app: Awaited<ReturnType<typeof openAnalytics>>) => app.callsOf("analytics_get_dashboard_bundle").map((c) => c.args);
const stored = () => JSON.parse(localStorage.getItem(FILTERS_KEY) ?? "null");

describe("the filter", () => {
  it("opens on the previous month, asks the bundle once without force and stores nothing", async () => {
    const app = await openAnalytics();
    expect(bundleCalls(app)).toEqual([{ filters: FEBRUARY, forceRefresh: false }]);
    expect(screen.getByRole("heading", { name: "Analytics" })).toBeVisible();
    expect(screen.getByText("Analyze case filings, trends, and statistics across your data.")).toBeInTheDocument();
    expect(button("Date Range: Feb 1 - Feb 28")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Reset Filters" })).toBeNull();
    expect(localStorage.getItem(FILTERS_KEY)).toBeNull();
    // Every chart shows the bundle: nothing else is asked.
    expect(app.bridge.calls.filter((c) => c.cmd.startsWith("analytics_") && c.cmd !== "analytics_get_dashboard_bundle")).toEqual([]);
  });

  it("keeps stored lists, sends them and counts them as a filter", async () => {
    localStorage.setItem(FILTERS_KEY, JSON.stringify({ counties: ["Erie"], case_types: ["Civil"] }));
    const app = await openAnalytics();
    expect(bundleCalls(app)).toEqual([{ filters: { ...FEBRUARY, counties: ["Erie"], case_types: ["Civil"] }, forceRefresh: false }]);
    expect(button("Reset Filters")).toBeInTheDocument();
  });

  it("shows Reset Filters for last month's default this month, and resets to this month's default", async () => {
    localStorage.setItem(FILTERS_KEY, JSON.stringify({ ...FEBRUARY, date_from: "2026-01-01", date_to: "2026-01-31" }));
    const app = await openAnalytics();
    expect(button("Date Range: Jan 1 - Jan 31")).toBeInTheDocument();
    fireEvent.click(button("Reset Filters"));
    await flush();
    expect(bundleCalls(app).at(-1)).toEqual({ filters: FEBRUARY, forceRefresh: false });
    expect(stored()).toEqual(FEBRUARY);
    expect(screen.queryByRole("button", { name: "Reset Filters" })).toBeNull();
  });

  it("reads a start without an end as From, and Clear sends no range and reads All", async () => {
    localStorage.setItem(FILTERS_KEY, JSON.stringify({ date_from: "2026-02-03", date_to: null }));
    const app = await openAnalytics();
    expect(bundleCalls(app)[0].filters).toEqual({ ...FEBRUARY, date_from: "2026-02-03", date_to: null });
    fireEvent.click(button("Date Range: From Feb 3"));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Date Range dates" })).getByRole("button", { name: "Clear" }));
    await flush();
    expect(bundleCalls(app).at(-1)).toEqual({ filters: { ...FEBRUARY, date_from: null, date_to: null }, forceRefresh: false });
    expect(button("Date Range: All")).toBeInTheDocument();
    expect(stored()).toEqual({ ...FEBRUARY, date_from: null, date_to: null });
  });

  it("asks again for the days chosen in the calendar and stores the whole record", async () => {
    const app = await openAnalytics();
    fireEvent.click(button("Date Range: Feb 1 - Feb 28"));
    const day = (n: number) =>
      within(screen.getByRole("dialog", { name: "Date Range dates" }))
        .getAllByRole("button")
        .find((b) => new RegExp(`February ${n}(st|nd|rd|th)?, 2026`).test(b.getAttribute("aria-label") ?? ""))!;
    // A click in the finished range starts a new one; nothing is asked for before Done.
    fireEvent.click(day(10));
    await flush();
    fireEvent.click(day(20));
    await flush();
    const asked = bundleCalls(app).length;
    fireEvent.click(within(screen.getByRole("dialog", { name: "Date Range dates" })).getByRole("button", { name: "Done" }));
    await flush();
    expect(bundleCalls(app)).toHaveLength(asked + 1);
    const chosen = bundleCalls(app).at(-1)!.filters as Record<string, unknown>;
    expect(chosen.date_from).toBe("2026-02-10");
    expect(chosen.date_to).toBe("2026-02-20");
    expect(Object.keys(stored()).sort()).toEqual(["case_types", "counties", "courts", "date_from", "date_to"]);
    expect(stored()).toEqual(chosen);
    expect(button("Reset Filters")).toBeInTheDocument();
  });

  it.each([
    ["text that is no JSON", "{date_from"],
    ["a list", "[1, 2]"],
    ["a date that is no text", JSON.stringify({ date_from: 20260201 })],
  ])("falls back to the default for %s, with a warning", async (_, text) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    localStorage.setItem(FILTERS_KEY, text);
    const app = await openAnalytics();
    expect(bundleCalls(app)).toEqual([{ filters: FEBRUARY, forceRefresh: false }]);
    expect(warn).toHaveBeenCalledWith("Failed to load analytics filters from localStorage:", expect.anything());
  });

  it("only warns when the filter cannot be stored, and still asks for it", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const app = await openAnalytics();
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota exceeded");
    });
    fireEvent.click(button("Date Range: Feb 1 - Feb 28"));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Date Range dates" })).getByRole("button", { name: "Clear" }));
    await flush();
    expect(warn).toHaveBeenCalledWith("Failed to save analytics filters to localStorage:", expect.any(Error));
    expect(bundleCalls(app).at(-1)!.filters).toMatchObject({ date_from: null, date_to: null });
  });
});

describe("summary and last update", () => {
  it("shows the six cards in order with counts grouped and averages by size", async () => {
    await openAnalytics();
    const cards = screen.getAllByTestId("summary-card").map((card) => [...card.children].map((c) => c.textContent));
    expect(cards).toEqual([
      ["Filed This Week", "321", "Past 7 days"],
      ["Filed This Month", "12,345", "Month to date"],
      ["Filed This Year", "1,234,567", "Year to date"],
      ["Avg Daily Criminal", "0.4", "Past 30 days"],
      ["Avg Daily Traffic", "1,235", "Past 30 days"],
      ["Avg Daily Civil", "3", "Past 30 days"],
    ]);
  });

  it("shows zeros without a summary and hides Last updated without generated_at", async () => {
    const { summary: _, generated_at: __, ...bare } = BUNDLE;
    await openAnalytics({ analytics_get_dashboard_bundle: bare });
    expect(screen.getAllByTestId("summary-card").map((card) => card.children[1].textContent)).toEqual(["0", "0", "0", "0.0", "0.0", "0.0"]);
    expect(screen.queryByText(/^Last updated/)).toBeNull();
  });

  it("reads Last updated in local time", async () => {
    process.env.TZ = "America/New_York";
    await openAnalytics();
    expect(screen.getByText("Last updated: Mar 14, 11:07 AM")).toBeInTheDocument();
  });

  it("shows placeholders and a spinning, disabled Refresh Data while the bundle loads", async () => {
    const later = deferred<unknown>();
    await openAnalytics({ analytics_get_dashboard_bundle: () => later.promise });
    expect(screen.getAllByTestId("summary-loading")).toHaveLength(6);
    expect(button("Refresh Data")).toBeDisabled();
    expect(button("Refresh Data").querySelector("svg")).toHaveClass("animate-spin");
    later.resolve(BUNDLE);
    await flush();
    expect(button("Refresh Data")).toBeEnabled();
    expect(button("Refresh Data").querySelector("svg")).not.toHaveClass("animate-spin");
  });

  it("on a failed bundle shows the failure in the summary and every chart of the bundle, after four tries", async () => {
    const app = await openAnalytics({ analytics_get_dashboard_bundle: rejectWith("relation \"leads\" does not exist") });
    await exhaustRetries();
    expect(app.callsOf("analytics_get_dashboard_bundle")).toHaveLength(4);
    expect(screen.getByText("Failed to load summary statistics")).toBeInTheDocument();
    for (const title of ["Filings by Case Type", "Top 10 Counties", "Top 10 Courts", "Filings Over Time", "Most Common Charges", "Pennsylvania Filing Heatmap"])
      expect(chart(title).getByRole("alert")).toHaveTextContent('relation "leads" does not exist');
    expect(chart("Top Plaintiffs").getByRole("alert")).toHaveTextContent("Failed to load data");
    // The filter still works.
    expect(button("Date Range: Feb 1 - Feb 28")).toBeEnabled();
  });
});

describe("Refresh Data", () => {
  it("asks once with force, shows that answer, and the next filter change asks without force", async () => {
    const forced = deferred<unknown>();
    const app = await openAnalytics({
      analytics_get_dashboard_bundle: (args: Record<string, unknown>) =>
        args.forceRefresh ? forced.promise : BUNDLE,
    });
    fireEvent.click(button("Refresh Data"));
    await flush();
    expect(bundleCalls(app)).toEqual([
      { filters: FEBRUARY, forceRefresh: false },
      { filters: FEBRUARY, forceRefresh: true },
    ]);
    expect(button("Refresh Data")).toBeDisabled();
    process.env.TZ = "UTC";
    forced.resolve({ ...BUNDLE, generated_at: "2026-03-15T10:45:00Z", summary: { ...BUNDLE.summary, cases_filed_this_week: 999 } });
    await flush();
    expect(screen.getByText("Last updated: Mar 15, 10:45 AM")).toBeInTheDocument();
    expect(screen.getAllByTestId("summary-card")[0].children[1]).toHaveTextContent("999");
    expect(button("Refresh Data")).toBeEnabled();

    fireEvent.click(button("Date Range: Feb 1 - Feb 28"));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Date Range dates" })).getByRole("button", { name: "Clear" }));
    await flush();
    expect(bundleCalls(app)).toHaveLength(3);
    expect(bundleCalls(app)[2]).toEqual({ filters: { ...FEBRUARY, date_from: null, date_to: null }, forceRefresh: false });
  });

  it("shows a failed refresh at the button after its tries and keeps the bundle shown", async () => {
    const app = await openAnalytics({
      analytics_get_dashboard_bundle: (args: Record<string, unknown>) => {
        if (args.forceRefresh) throw "query took longer than 30 s and was stopped";
        return BUNDLE;
      },
    });
    fireEvent.click(button("Refresh Data"));
    await exhaustRetries();
    expect(bundleCalls(app).filter((args) => args.forceRefresh)).toHaveLength(4);
    expect(screen.getByRole("alert")).toHaveTextContent("query took longer than 30 s and was stopped");
    expect(screen.getAllByTestId("summary-card")[0].children[1]).toHaveTextContent("321");
  });
});
