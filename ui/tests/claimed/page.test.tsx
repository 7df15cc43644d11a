import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { addressCase, enrichedAddress, formatAddress } from "../../src/pages/claimed/address";
import { filterObject, INITIAL_FILTERS } from "../../src/pages/claimed/claimedFilters";
import { rejectWith, settle } from "../support/renderApp";
import { bodyRows, claimedLead, flush, openClaimed, pagedClaims, rowOf, table } from "./claimedApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const button = (name: string | RegExp) => screen.getByRole("button", { name });
const pager = () => screen.getByText(/^Page \d+ of/).textContent;

describe("requests", () => {
  it("sends the list with limit and offset and the count with the filter object; keys as the commands name them", async () => {
    const app = await openClaimed({ get_claimed_leads: pagedClaims(60), get_claimed_leads_count: 60 });
    expect(app.listCalls()[0].args).toEqual({ limit: 25, offset: 0, search: null });
    expect(app.callsOf("get_claimed_leads_count")[0].args).toEqual({ search: null });

    fireEvent.change(screen.getByRole("combobox", { name: "Enrichment" }), { target: { value: "not-enriched" } });
    fireEvent.change(screen.getByRole("combobox", { name: "Exported" }), { target: { value: "exported" } });
    fireEvent.change(screen.getByRole("combobox", { name: "CASS Status" }), { target: { value: "validated" } });
    fireEvent.change(screen.getByRole("textbox", { name: "Search by docket number" }), { target: { value: "CR-7" } });
    await settle(400);
    await flush();
    const filter = { enriched: false, exported: true, validated: true, search: "CR-7" };
    expect(app.listCalls().at(-1)!.args).toEqual({ ...filter, limit: 25, offset: 0 });
    expect(app.callsOf("get_claimed_leads_count").at(-1)!.args).toEqual(filter);
  });

  it.each(["America/Los_Angeles", "Pacific/Auckland"])("sends the local calendar days chosen, in %s", (zone) => {
    process.env.TZ = zone;
    const filter = filterObject({
      ...INITIAL_FILTERS,
      claimed: { from: new Date(2026, 0, 5), to: new Date(2026, 0, 9) },
      filed: { from: new Date(2025, 11, 31) },
    });
    expect(filter).toEqual({ claimedFrom: "2026-01-05", claimedTo: "2026-01-09", filingFrom: "2025-12-31" });
  });

  it("applies the days chosen on Done, starts a new range after a finished one, and clears it", async () => {
    const app = await openClaimed();
    const calendar = () => within(screen.getByRole("dialog", { name: "Claimed dates" }));
    const day = (n: number) => calendar().getAllByRole("button").filter((b) => new RegExp(`^\\w+day, \\w+ ${n}(st|nd|rd|th)?, \\d{4}`).test(b.getAttribute("aria-label") ?? ""))[0];
    fireEvent.click(button("Claimed: All"));
    fireEvent.click(day(5));
    await flush();
    fireEvent.click(day(9));
    await flush();
    // Nothing is asked for until Done.
    const counted = app.callsOf("get_claimed_leads_count").length;
    expect(button("Claimed: All")).toBeInTheDocument();
    fireEvent.click(calendar().getByRole("button", { name: "Done" }));
    await flush();
    expect(button(/^Claimed: (\w{3}) 5 - \1 9$/)).toBeInTheDocument();
    expect(app.callsOf("get_claimed_leads_count")).toHaveLength(counted + 1);
    expect(app.callsOf("get_claimed_leads_count").at(-1)!.args).toMatchObject({ claimedFrom: expect.stringMatching(/-05$/), claimedTo: expect.stringMatching(/-09$/) });

    // A click after the finished range starts a new one there.
    fireEvent.click(button(/^Claimed: /));
    fireEvent.click(day(12));
    await flush();
    fireEvent.click(day(14));
    await flush();
    fireEvent.click(calendar().getByRole("button", { name: "Done" }));
    await flush();
    expect(button(/^Claimed: (\w{3}) 12 - \1 14$/)).toBeInTheDocument();

    fireEvent.click(button(/^Claimed: /));
    fireEvent.click(calendar().getByRole("button", { name: "Clear" }));
    await flush();
    expect(button("Claimed: All")).toBeInTheDocument();
  });
});

describe("paging and counting", () => {
  it("pages by offset, shows the total, and a new page size returns to page 1 with nothing selected", async () => {
    const app = await openClaimed({ get_claimed_leads: pagedClaims(60), get_claimed_leads_count: 60 });
    expect(pager()).toBe("Page 1 of 3 (60 total)");
    expect(screen.getByText("60 claimed leads")).toBeInTheDocument();
    expect(button("Previous")).toBeDisabled();
    fireEvent.click(button("Next"));
    await flush();
    fireEvent.click(button("Next"));
    await flush();
    expect(app.listCalls().at(-1)!.args.offset).toBe(50);
    expect(pager()).toBe("Page 3 of 3 (60 total)");
    expect(button("Next")).toBeDisabled();
    fireEvent.click(within(rowOf(51)).getByRole("checkbox"));
    expect(screen.getByText("1 selected")).toBeInTheDocument();

    fireEvent.change(screen.getByRole("combobox", { name: "Rows per page:" }), { target: { value: "50" } });
    await flush();
    expect(app.listCalls().at(-1)!.args).toMatchObject({ limit: 50, offset: 0 });
    expect(pager()).toBe("Page 1 of 2 (60 total)");
    expect(screen.queryByText(/selected$/)).toBeNull();
  });

  it("counts one claimed lead in the singular", async () => {
    await openClaimed({ get_claimed_leads: pagedClaims(1), get_claimed_leads_count: 1 });
    expect(screen.getByText("1 claimed lead")).toBeInTheDocument();
  });

  it("a change that reloads the list reloads its total too, so every page stays reachable", async () => {
    const app = await openClaimed({ get_claimed_leads: pagedClaims(7), get_claimed_leads_count: 7 });
    fireEvent.change(screen.getByRole("combobox", { name: "Rows per page:" }), { target: { value: "10" } });
    await flush();
    expect(pager()).toBe("Page 1 of 1 (7 total)");

    // 25 more claimed elsewhere: the claim invalidates the "claimed-leads" prefix
    app.answer("get_claimed_leads", pagedClaims(32));
    app.answer("get_claimed_leads_count", 32);
    await act(() => app.client.invalidateQueries({ queryKey: ["claimed-leads"] }));
    await flush();
    expect(screen.getByText("32 claimed leads")).toBeInTheDocument();
    expect(pager()).toBe("Page 1 of 4 (32 total)");
    for (let page = 1; page < 4; page++) {
      fireEvent.click(button("Next"));
      await flush();
    }
    expect(pager()).toBe("Page 4 of 4 (32 total)");
    expect(bodyRows()).toEqual([rowOf(31), rowOf(32)]);
  });

  it("a failed count falls back to the rows on the page and page 1 of 1 without a total", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    await openClaimed({ get_claimed_leads_count: rejectWith("Database error: boom") });
    for (let round = 0; round < 4; round++) await settle(4000);
    expect(pager()).toBe("Page 1 of 1");
    expect(screen.getByText("3 claimed leads")).toBeInTheDocument();
  });

  it("shows skeleton rows while loading, then the empty row for an empty or failed list", async () => {
    await openClaimed({ get_claimed_leads: rejectWith("Database error: boom"), get_claimed_leads_count: 0 });
    expect(table().getAllByRole("row").filter((r) => r.getAttribute("aria-busy") === "true")).toHaveLength(10);
    for (let round = 0; round < 4; round++) await settle(4000);
    expect(table().getByText("No claimed leads found.")).toBeInTheDocument();
  });
});

describe("selection", () => {
  it("keeps rows across pages; the header box takes the current page; select-all takes every match", async () => {
    const app = await openClaimed({
      get_claimed_leads: pagedClaims(60),
      get_claimed_leads_count: 60,
      get_claimed_lead_ids_filtered: Array.from({ length: 60 }, (_, i) => `c-${i + 1}`),
    });
    fireEvent.click(within(table().getAllByRole("row")[0]).getByRole("checkbox", { name: "Select page" }));
    expect(screen.getByText("25 selected")).toBeInTheDocument();
    expect(button("Select all 60 matching")).toBeInTheDocument();
    fireEvent.click(button("Next"));
    await flush();
    fireEvent.click(within(rowOf(26)).getByRole("checkbox"));
    expect(screen.getByText("26 selected")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: /^Select all/ })).toBeNull();

    fireEvent.click(screen.getByRole("checkbox", { name: "Select page" }));
    expect(screen.getByText("25 selected")).toBeInTheDocument();
    expect(within(rowOf(1 + 25)).getByRole("checkbox")).toHaveAttribute("aria-checked", "true");
    fireEvent.click(button("Select all 60 matching"));
    await flush();
    expect(app.callsOf("get_claimed_lead_ids_filtered")[0].args).toEqual({ search: null });
    expect(screen.getByRole("status")).toHaveTextContent("60 selected (all matching)");
    fireEvent.click(button("Clear"));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("a failed select-all leaves the selection as it was and shows nothing", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    await openClaimed({
      get_claimed_leads: pagedClaims(60),
      get_claimed_leads_count: 60,
      get_claimed_lead_ids_filtered: rejectWith("Database error: boom"),
    });
    fireEvent.click(screen.getByRole("checkbox", { name: "Select page" }));
    fireEvent.click(button("Select all 60 matching"));
    await flush();
    expect(screen.getByRole("status")).toHaveTextContent(/^25 selected$/);
  });

  it("a filter change returns to page 1 and empties the selection", async () => {
    const app = await openClaimed({ get_claimed_leads: pagedClaims(60), get_claimed_leads_count: 60 });
    fireEvent.click(button("Next"));
    await flush();
    fireEvent.click(within(rowOf(30)).getByRole("checkbox"));
    fireEvent.change(screen.getByRole("combobox", { name: "Enrichment" }), { target: { value: "enriched" } });
    await flush();
    expect(app.listCalls().at(-1)!.args).toMatchObject({ enriched: true, offset: 0 });
    expect(screen.queryByRole("status")).toBeNull();
    fireEvent.click(button("Clear Filters"));
    await flush();
    expect(screen.getByRole("combobox", { name: "Enrichment" })).toHaveValue("all");
    expect(screen.queryByRole("button", { name: "Clear Filters" })).toBeNull();
  });
});

describe("rows", () => {
  it("sorts Filed within the page: ascending, descending, then the server's order", async () => {
    const dates = ["2026-02-03", "2026-01-09", "2026-02-20"];
    await openClaimed({ get_claimed_leads: pagedClaims(3, (n) => claimedLead(n, {}, { filing_date: dates[n - 1] })) });
    const order = () => bodyRows().map((row) => row.cells[2].textContent);
    const server = order();
    const filed = () => fireEvent.click(within(table().getAllByRole("row")[0]).getByRole("button", { name: "Filed" }));
    filed();
    expect(order()).toEqual(["Jan 9, 2026", "Feb 3, 2026", "Feb 20, 2026"]);
    filed();
    expect(order()).toEqual(["Feb 20, 2026", "Feb 3, 2026", "Jan 9, 2026"]);
    filed();
    expect(order()).toEqual(server);
  });

  it("writes amounts and names, and marks each row's processing with its tooltip", async () => {
    const rows = [
      claimedLead(1, { enriched: true, validated: true, exported: true }, { claim_amount: 123456, defendant_street: "1 Main St", judge_name: "Hon. Reyes" }),
      claimedLead(2, { enriched: true, validated: true }, { claim_amount: 0, defendant_address_deliverable: false }),
      claimedLead(3, { validated: true }, { defendant_first_name: "", defendant_last_name: "", defendant_address_deliverability_status: "suspect" }),
    ];
    await openClaimed({ get_claimed_leads: rows });
    const cells = (n: number) => [...rowOf(n).cells].map((cell) => cell.textContent);
    expect(cells(1).slice(1, 7)).toEqual(["Allegheny", "Feb 2, 2026", "First1 Last1", "-", "Hon. Reyes", "$1,234.56"]);
    expect(cells(2)[6]).toBe("-");
    expect(cells(3)[3]).toBe("-");
    const marks = (n: number) => [...rowOf(n).querySelectorAll(".badge")].map((badge) => badge.getAttribute("aria-label"));
    expect(marks(1)).toEqual(["Enriched - Address found", "CASS-Certified™ validated", "Exported to CSV"]);
    expect(marks(2)).toEqual(["Enriched - Address not found", "CASS validated - Undeliverable"]);
    expect(marks(3)).toEqual(["Suspect Address May have deliverability issues."]);
    expect(button("Enrich Selected")).toBeDisabled();
    expect(button("Export CSV")).toBeDisabled();
  });

  it("opens a row in the panel on a click, hides County and outlines the row; the box does not open it", async () => {
    await openClaimed();
    fireEvent.click(within(rowOf(2)).getByRole("checkbox"));
    expect(screen.queryByRole("complementary", { name: "Claimed lead details" })).toBeNull();
    fireEvent.click(rowOf(2).cells[3]);
    await flush();
    expect(screen.getByRole("complementary", { name: "Claimed lead details" })).toBeInTheDocument();
    expect(table().queryByRole("columnheader", { name: "County" })).toBeNull();
    expect(rowOf(2)).toHaveAttribute("data-open", "true");
    fireEvent.click(within(screen.getByRole("complementary", { name: "Claimed lead details" })).getByRole("button", { name: "Close" }));
    expect(table().getByRole("columnheader", { name: "County" })).toBeInTheDocument();
  });
});

describe("addresses", () => {
  it.each([
    ["123 ne 1st st apt 4", "123 NE 1st St APT 4"],
    ["  PO   BOX 22nd ", "PO Box 22nd"],
    ["", ""],
  ])("address case of %j is %j", (text, expected) => {
    expect(addressCase(text)).toBe(expected);
  });

  it("writes two lines without empty parts, zip4 joined, and says when there is nothing", () => {
    expect(formatAddress({ street: "1 Main St", city: "Philadelphia", state: "PA", zip: "19103", zip4: "1234" })).toBe(
      "1 Main St\nPhiladelphia, PA, 19103-1234",
    );
    expect(formatAddress({ city: "Philadelphia", zip: "19103" })).toBe("Philadelphia, 19103");
    expect(formatAddress({ zip4: "1234" })).toBe("No address available");
    expect(enrichedAddress({ street: "1 MAIN ST", city: "PHILADELPHIA", state: "pa", zip: "19103-1234" })).toBe(
      "1 Main St\nPhiladelphia, PA, 19103",
    );
  });
});

void act;
