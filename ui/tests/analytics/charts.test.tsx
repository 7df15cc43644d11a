import { fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, rejectWith } from "../support/renderApp";
import { BUNDLE, chart, exhaustRetries, flush, openAnalytics, points } from "./analyticsApp";

const FEBRUARY = { date_from: "2026-02-01", date_to: "2026-02-28", counties: null, case_types: null, courts: null };

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 2, 15, 10, 30));
});
afterEach(() => {
  vi.useRealTimers();
});

type App = Awaited<ReturnType<typeof openAnalytics>>;
const argsOf = (app: App, cmd: string) => app.callsOf(cmd).map((c) => c.args);
const choose = (label: string, value: string) => fireEvent.change(screen.getByRole("combobox", { name: label }), { target: { value } });
const stored = (key: string) => JSON.parse(localStorage.getItem(key) ?? "null");

describe("filings over time", () => {
  it("asks its own series off the bundle's options and shows the bundle's again at weekly by case type", async () => {
    const app = await openAnalytics({ analytics_get_filings_over_time_v2: [{ date: "2026-02", value: 9, case_type: "Civil" }] });
    const own = chart("Filings Over Time");
    expect(own.getByRole("button", { name: "Weekly" })).toHaveAttribute("aria-pressed", "true");
    fireEvent.click(own.getByRole("button", { name: "Monthly" }));
    await flush();
    expect(argsOf(app, "analytics_get_filings_over_time_v2")).toEqual([{ filters: FEBRUARY, granularity: "month", groupByCaseType: true }]);
    expect(stored("zizivido-analytics-filings-over-time")).toEqual({ granularity: "month", showByCaseType: true, selectedCaseTypes: [] });
    fireEvent.click(own.getByRole("button", { name: "Weekly" }));
    await flush();
    expect(app.callsOf("analytics_get_filings_over_time_v2")).toHaveLength(1);
    // The bundle holds the types to choose from: no list of its own is asked.
    expect(app.callsOf("analytics_get_case_types")).toHaveLength(0);

    fireEvent.click(own.getByRole("button", { name: "Case Types" }));
    const panel = within(screen.getByRole("dialog", { name: "Case Types" }));
    expect(panel.getAllByRole("checkbox").map((box) => box.textContent)).toEqual(["Civil", "Criminal", "Traffic"]);
    fireEvent.click(panel.getByRole("switch"));
    await flush();
    expect(argsOf(app, "analytics_get_filings_over_time_v2").at(-1)).toEqual({ filters: FEBRUARY, granularity: "week", groupByCaseType: false });
    expect(panel.queryByText("Filter Types")).toBeNull();
  });

  it("ticks every type while none is chosen; a tick chooses that type, All chooses every one and then reads Clear", async () => {
    await openAnalytics();
    fireEvent.click(chart("Filings Over Time").getByRole("button", { name: "Case Types" }));
    const panel = within(screen.getByRole("dialog", { name: "Case Types" }));
    const ticks = () => panel.getAllByRole("checkbox").map((box) => box.getAttribute("aria-checked"));
    expect(ticks()).toEqual(["true", "true", "true"]);
    fireEvent.click(panel.getByRole("checkbox", { name: "Traffic" }));
    expect(ticks()).toEqual(["false", "false", "true"]);
    expect(stored("zizivido-analytics-filings-over-time").selectedCaseTypes).toEqual(["Traffic"]);
    fireEvent.click(panel.getByRole("button", { name: "All" }));
    expect(stored("zizivido-analytics-filings-over-time").selectedCaseTypes).toEqual(["Civil", "Criminal", "Traffic"]);
    fireEvent.click(panel.getByRole("button", { name: "Clear" }));
    expect(stored("zizivido-analytics-filings-over-time").selectedCaseTypes).toEqual([]);
  });

  it("asks the case types itself only without the bundle's list, once the bundle has answered", async () => {
    localStorage.setItem("zizivido-analytics-filings-over-time", JSON.stringify({ granularity: "day", showByCaseType: true, selectedCaseTypes: [] }));
    const app = await openAnalytics({
      analytics_get_dashboard_bundle: rejectWith("bundle failed"),
      analytics_get_filings_over_time_v2: [],
      analytics_get_case_types: ["Civil", "Zoning"],
    });
    expect(app.callsOf("analytics_get_case_types")).toHaveLength(0);
    await exhaustRetries();
    expect(argsOf(app, "analytics_get_case_types")).toEqual([{ filters: FEBRUARY }]);
    expect(argsOf(app, "analytics_get_filings_over_time_v2")).toEqual([{ filters: FEBRUARY, granularity: "day", groupByCaseType: true }]);
    expect(chart("Filings Over Time").getByText("No filing data available")).toBeInTheDocument();
    fireEvent.click(chart("Filings Over Time").getByRole("button", { name: "Case Types" }));
    expect(within(screen.getByRole("dialog", { name: "Case Types" })).getAllByRole("checkbox").map((b) => b.textContent)).toEqual(["Civil", "Zoning"]);
  });
});

describe("top charges", () => {
  it("uses the bundle at Top 10 with no type, else asks with the chosen types or the three charge types", async () => {
    const app = await openAnalytics({ analytics_get_top_charges: points(["DUI", 5]) });
    const own = chart("Most Common Charges");
    expect(own.getByRole("button", { name: "Case Types" })).toBeInTheDocument();
    choose("Number of charges", "15");
    await flush();
    const three = { ...FEBRUARY, case_types: ["Criminal", "Traffic", "Non-Traffic"] };
    expect(argsOf(app, "analytics_get_top_charges")).toEqual([{ filters: three, limit: 15 }]);

    fireEvent.click(own.getByRole("button", { name: "Case Types" }));
    const panel = within(screen.getByRole("dialog", { name: "Charge case types" }));
    expect(panel.getByText("Filter by Case Type")).toBeInTheDocument();
    fireEvent.click(panel.getByRole("checkbox", { name: "Traffic" }));
    await flush();
    expect(argsOf(app, "analytics_get_top_charges").at(-1)).toEqual({ filters: { ...FEBRUARY, case_types: ["Traffic"] }, limit: 15 });
    expect(own.getByRole("button", { name: "1 Type" })).toBeInTheDocument();
    fireEvent.click(panel.getByRole("button", { name: "All" }));
    await flush();
    expect(own.getByRole("button", { name: "3 Types" })).toBeInTheDocument();
    expect(panel.getByRole("button", { name: "Clear" })).toBeInTheDocument();
    expect(stored("zizivido-analytics-top-charges")).toEqual({ limit: 15, selectedCaseTypes: ["Criminal", "Traffic", "Non-Traffic"] });

    fireEvent.click(panel.getByRole("button", { name: "Clear" }));
    choose("Number of charges", "10");
    await flush();
    expect(stored("zizivido-analytics-top-charges")).toEqual({ limit: 10, selectedCaseTypes: [] });
    // All three chosen sends what none chosen sends, which is still fresh; Top 10 is the bundle's.
    expect(app.callsOf("analytics_get_top_charges")).toHaveLength(2);
  });

  it("waits for the bundle before asking, and a failure of its own stays in its card", async () => {
    localStorage.setItem("zizivido-analytics-top-charges", JSON.stringify({ limit: 20, selectedCaseTypes: [] }));
    const later = deferred<unknown>();
    const app = await openAnalytics({
      analytics_get_dashboard_bundle: () => later.promise,
      analytics_get_top_charges: rejectWith("canceling statement due to statement timeout"),
    });
    expect(app.callsOf("analytics_get_top_charges")).toHaveLength(0);
    later.resolve(BUNDLE);
    await flush();
    expect(argsOf(app, "analytics_get_top_charges")[0]).toMatchObject({ limit: 20 });
    await exhaustRetries();
    expect(chart("Most Common Charges").getByRole("alert")).toHaveTextContent("canceling statement due to statement timeout");
    expect(chart("Top 10 Counties").queryByRole("alert")).toBeNull();
    expect(screen.queryByText("Failed to load summary statistics")).toBeNull();
  });

  it("shows its empty state with the hint", async () => {
    await openAnalytics({ analytics_get_dashboard_bundle: { ...BUNDLE, top_charges: [] } });
    expect(chart("Most Common Charges").getByText("No charge data available")).toBeInTheDocument();
    expect(chart("Most Common Charges").getByText("Try selecting Criminal or Traffic case types")).toBeInTheDocument();
  });
});

describe("top plaintiffs", () => {
  it("asks with the case type, and leaves it out for All", async () => {
    const app = await openAnalytics({ analytics_get_top_plaintiffs: points(["Acme Holdings", 3]) });
    choose("Plaintiff case type", "Landlord/Tenant");
    await flush();
    expect(argsOf(app, "analytics_get_top_plaintiffs")).toEqual([{ filters: FEBRUARY, limit: 10, caseType: "Landlord/Tenant" }]);
    choose("Plaintiff case type", "all");
    choose("Number of plaintiffs", "5");
    await flush();
    expect(argsOf(app, "analytics_get_top_plaintiffs").at(-1)).toEqual({ filters: FEBRUARY, limit: 5 });
    expect(stored("zizivido-analytics-top-plaintiffs")).toEqual({ limit: 5, caseType: "all" });
  });

  it("reads a stored limit alone as that limit and All", async () => {
    localStorage.setItem("zizivido-analytics-top-plaintiffs", JSON.stringify({ limit: 15 }));
    const app = await openAnalytics({ analytics_get_top_plaintiffs: [] });
    expect(screen.getByRole("combobox", { name: "Number of plaintiffs" })).toHaveValue("15");
    expect(screen.getByRole("combobox", { name: "Plaintiff case type" })).toHaveValue("all");
    expect(argsOf(app, "analytics_get_top_plaintiffs")).toEqual([{ filters: FEBRUARY, limit: 15 }]);
    expect(chart("Top Plaintiffs").getByText("No plaintiff data available")).toBeInTheDocument();
  });

  it("gives each slice its share of the slices shown", async () => {
    await openAnalytics({
      analytics_get_dashboard_bundle: { ...BUNDLE, top_plaintiffs: points(["Acme Holdings", 50], ["Riverside", 30], ["Baker & Lane P C", 20]) },
    });
    const legend = within(chart("Top Plaintiffs").getByRole("list", { name: "Plaintiff shares" }));
    expect(legend.getAllByRole("listitem").map((item) => item.textContent)).toEqual([
      "Acme Holdings(50.0%)",
      "Riverside(30.0%)",
      "Baker & Lane P C(20.0%)",
    ]);
    expect(legend.getByText("Acme Holdings")).toHaveAttribute("title", "Acme Holdings");
  });
});

describe("county heat map", () => {
  const fill = (county: string) => document.querySelector(`path[data-county="${county}"]`)!.getAttribute("fill");

  it("draws the 67 counties shaded against the largest point, unmatched labels counted for the largest only", async () => {
    await openAnalytics({
      analytics_get_dashboard_bundle: { ...BUNDLE, by_county: points(["Allegheny County", 200], ["Erie", 100], ["Philadelphia", 50]) },
    });
    expect(document.querySelectorAll("path[data-county]")).toHaveLength(67);
    expect(fill("Erie")).toBe("hsl(210, 75%, 67.5%)");
    expect(fill("Philadelphia")).toBe("hsl(210, 67.5%, 81.25%)");
    expect(fill("Allegheny")).toBe("hsl(210, 60%, 95%)");
    expect(fill("Greene")).toBe("hsl(210, 60%, 95%)");
  });

  it("gives the largest county the darkest shade and, with every point 0, the muted colour everywhere", async () => {
    const app = await openAnalytics({ analytics_get_dashboard_bundle: { ...BUNDLE, by_county: points(["Erie", 7], ["Greene", 3]) } });
    expect(fill("Erie")).toBe("hsl(210, 90%, 40%)");
    app.answer("analytics_get_filings_by_county", points(["Erie", 0], ["Greene", 0]));
    choose("Heat map case type", "Criminal");
    await flush();
    const fills = [...document.querySelectorAll("path[data-county]")].map((path) => path.getAttribute("fill"));
    expect(new Set(fills)).toEqual(new Set(["var(--muted)"]));
  });

  it("in the dark theme shades from dim to bright, so that few filings do not glare white", async () => {
    localStorage.setItem("theme", "dark");
    await openAnalytics({ analytics_get_dashboard_bundle: { ...BUNDLE, by_county: points(["Erie", 100], ["Greene", 50]) } });
    expect(fill("Allegheny")).toBe("hsl(210, 50%, 18%)");
    expect(fill("Greene")).toBe("hsl(210, 70%, 39%)");
    expect(fill("Erie")).toBe("hsl(210, 90%, 60%)");
    localStorage.removeItem("theme");
  });

  it("asks the counts of the one chosen type and stores the choice", async () => {
    const app = await openAnalytics({ analytics_get_filings_by_county: [] });
    choose("Heat map case type", "Landlord/Tenant");
    await flush();
    expect(argsOf(app, "analytics_get_filings_by_county")).toEqual([{ filters: { ...FEBRUARY, case_types: ["Landlord/Tenant"] } }]);
    expect(stored("zizivido-analytics-heatmap")).toEqual({ caseType: "Landlord/Tenant" });
    choose("Heat map case type", "all");
    await flush();
    expect(app.callsOf("analytics_get_filings_by_county")).toHaveLength(1);
  });

  it("outlines the county under the pointer and names it with its filings", async () => {
    await openAnalytics({ analytics_get_dashboard_bundle: { ...BUNDLE, by_county: points(["Erie", 1234]) } });
    const erie = document.querySelector('path[data-county="Erie"]')!;
    expect(erie).toHaveAttribute("stroke-width", "0.5");
    fireEvent.mouseMove(erie, { clientX: 20, clientY: 20 });
    expect(erie).toHaveAttribute("stroke-width", "2");
    const tip = within(chart("Pennsylvania Filing Heatmap").getByRole("tooltip"));
    expect(tip.getByText("Erie County")).toBeInTheDocument();
    expect(tip.getByText("1,234 filings")).toBeInTheDocument();
  });
});

describe("stored options", () => {
  it.each([
    ["zizivido-analytics-filings-over-time", "Failed to load filings settings:", { granularity: "year", showByCaseType: true, selectedCaseTypes: [] }],
    ["zizivido-analytics-top-charges", "Failed to load top charges settings:", { limit: 15, selectedCaseTypes: "Criminal" }],
    ["zizivido-analytics-top-plaintiffs", "Failed to load top plaintiffs settings:", "not json"],
    ["zizivido-analytics-heatmap", "Failed to load heatmap settings:", { caseType: 3 }],
  ])("%s that cannot be read gives the defaults, which use the bundle, and warns", async (key, warning, value) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    localStorage.setItem(key, typeof value === "string" ? `{${value}` : JSON.stringify(value));
    const app = await openAnalytics();
    expect(warn).toHaveBeenCalledWith(warning, expect.anything());
    expect(app.bridge.calls.filter((c) => c.cmd.startsWith("analytics_") && c.cmd !== "analytics_get_dashboard_bundle")).toEqual([]);
  });

  it.each([
    ["Heat map case type", "Criminal", "Failed to save heatmap settings:"],
    ["Number of plaintiffs", "5", "Failed to save top plaintiffs settings:"],
    ["Number of charges", "20", "Failed to save top charges settings:"],
  ])("a change of %s that cannot be stored only warns", async (label, value, warning) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    await openAnalytics({ analytics_get_filings_by_county: [], analytics_get_top_plaintiffs: [], analytics_get_top_charges: [] });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("denied");
    });
    choose(label, value);
    await flush();
    expect(warn).toHaveBeenCalledWith(warning, expect.any(Error));
    expect(screen.getByRole("combobox", { name: label })).toHaveValue(value);
  });

  it("opens each chart with its stored options", async () => {
    localStorage.setItem("zizivido-analytics-filings-over-time", JSON.stringify({ granularity: "month", showByCaseType: false, selectedCaseTypes: [] }));
    localStorage.setItem("zizivido-analytics-heatmap", JSON.stringify({ caseType: "Traffic" }));
    const app = await openAnalytics({ analytics_get_filings_over_time_v2: [], analytics_get_filings_by_county: [] });
    expect(chart("Filings Over Time").getByRole("button", { name: "Monthly" })).toHaveAttribute("aria-pressed", "true");
    expect(argsOf(app, "analytics_get_filings_over_time_v2")).toEqual([{ filters: FEBRUARY, granularity: "month", groupByCaseType: false }]);
    expect(argsOf(app, "analytics_get_filings_by_county")).toEqual([{ filters: { ...FEBRUARY, case_types: ["Traffic"] } }]);
    expect(chart("Filings Over Time").getByRole("button", { name: "Case Types" })).not.toHaveClass("border-primary");
  });
});

describe("bars", () => {
  it("draws the first ten counties with long labels cut to 25 characters", async () => {
    const many = Array.from({ length: 25 }, (_, i): [string, number] => [i === 0 ? "A".repeat(40) : `County ${i}`, 100 - i]);
    await openAnalytics({ analytics_get_dashboard_bundle: { ...BUNDLE, by_county: points(...many) } });
    const region = screen.getByRole("region", { name: "Top 10 Counties" });
    const counties = within(region);
    expect(region.querySelectorAll(".recharts-bar-rectangle")).toHaveLength(10);
    expect(counties.getByText(`${"A".repeat(22)}...`)).toBeInTheDocument();
    expect(counties.queryByText("County 10")).toBeNull();
  });
});
