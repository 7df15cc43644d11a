import { fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAppStore } from "../../src/store/appStore";
import { rejectWith, settle } from "../support/renderApp";
import { choose, flush, lead, openExplorer, pagedLeads, showAdvanced } from "./explorerApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const bodyRows = () => within(screen.getAllByRole("rowgroup")[1]).getAllByRole("row");
const docketColumn = () => bodyRows().map((row) => within(row).getAllByRole("cell")[1].textContent);
const click = (name: string | RegExp) => fireEvent.click(screen.getByRole("button", { name }));
const tick = (name: string) => fireEvent.click(screen.getByRole("checkbox", { name }));
const selected = () => [...useAppStore.getState().selectedLeadIds];
const footer = () => screen.getByText(/^Showing/).textContent;

describe("paging", () => {
  it("asks for each page by offset, shows where it is, and a new page size starts again at the first", async () => {
    const app = await openExplorer({ get_leads: pagedLeads(60) });
    expect(footer()).toBe("Showing 1 - 25 of 60");
    expect(screen.getByText("Page 1 of 3 (60 total)")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Previous" })).toBeDisabled();

    click("Next");
    await flush();
    click("Next");
    await flush();
    expect(app.leadsCalls().map((call) => [call.args.limit, call.args.offset])).toEqual([
      [25, 0],
      [25, 25],
      [25, 50],
    ]);
    expect(footer()).toBe("Showing 51 - 60 of 60");
    expect(screen.getByRole("button", { name: "Next" })).toBeDisabled();
    expect(bodyRows()).toHaveLength(10);

    fireEvent.change(screen.getByLabelText("Rows:"), { target: { value: "50" } });
    await flush();
    expect(app.leadsCalls().at(-1)!.args).toMatchObject({ limit: 50, offset: 0 });
    expect(screen.getByText("Page 1 of 2 (60 total)")).toBeInTheDocument();

    // A filter change also goes back to the first page.
    click("Next");
    await flush();
    await showAdvanced();
    await choose("Counties", "Beaver");
    expect(app.leadsCalls().at(-1)!.args).toMatchObject({ limit: 50, offset: 0 });
  });

  it("groups the thousands in the footer as in the pager", async () => {
    await openExplorer({ get_leads: pagedLeads(4803) });
    expect(footer()).toBe("Showing 1 - 25 of 4,803");
    expect(screen.getByText("Page 1 of 193 (4,803 total)")).toBeInTheDocument();
  });

  it("with no results reads 0 of 0 on page 1 of 1, both ways shut", async () => {
    await openExplorer({ get_leads: pagedLeads(0) });
    expect(footer()).toBe("Showing 0 of 0");
    expect(screen.getByText("Page 1 of 1 (0 total)")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Previous" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Next" })).toBeDisabled();
    expect(screen.getByText("No leads found. Try adjusting your filters.")).toBeInTheDocument();
  });

  it("a failed search shows the failure's text and a total of 0", async () => {
    await openExplorer({ get_leads: rejectWith("Database error: timeout") });
    expect(bodyRows()).toHaveLength(10);
    await settle(7000);
    await flush();
    expect(screen.getByText("The search failed: Database error: timeout")).toBeInTheDocument();
    expect(screen.getByText(/leads found$/).textContent).toBe("0 leads found");
  });

  it("counts one lead as one", async () => {
    await openExplorer({ get_leads: pagedLeads(1) });
    expect(screen.getByText(/lead found$/).textContent).toBe("1 lead found");
    expect(footer()).toBe("Showing 1 - 1 of 1");
  });
});

describe("sorting", () => {
  const sortOf = (call: { args: Record<string, unknown> }) => [call.args.sortBy, call.args.sortOrder, call.args.offset];

  it("orders every matching lead through the search, from the first page: ascending, descending, then the default", async () => {
    const app = await openExplorer({ get_leads: pagedLeads(60) });
    click("Next");
    await flush();
    expect(app.leadsCalls().at(-1)!.args.offset).toBe(25);

    click(/^Filing Date/);
    await flush();
    expect(sortOf(app.leadsCalls().at(-1)!)).toEqual(["filing_date", "asc", 0]);
    expect(screen.getByRole("columnheader", { name: /^Filing Date/ })).toHaveAttribute("aria-sort", "ascending");
    expect(screen.getByText("Page 1 of 3 (60 total)")).toBeInTheDocument();

    click(/^Filing Date/);
    await flush();
    expect(sortOf(app.leadsCalls().at(-1)!)).toEqual(["filing_date", "desc", 0]);
    // Back to the default order: its first page is still cached.
    const asked = app.leadsCalls().length;
    click(/^Filing Date/);
    await flush();
    expect(app.leadsCalls()).toHaveLength(asked);
    expect(footer()).toBe("Showing 1 - 25 of 60");
    expect(screen.getByRole("columnheader", { name: /^Filing Date/ })).toHaveAttribute("aria-sort", "none");

    // Another page keeps the order; another column starts ascending.
    click(/^County/);
    await flush();
    click("Next");
    await flush();
    expect(sortOf(app.leadsCalls().at(-1)!)).toEqual(["county", "asc", 25]);
    click(/^Type/);
    await flush();
    expect(sortOf(app.leadsCalls().at(-1)!)).toEqual(["case_type", "asc", 0]);
  });

  it("shows the rows in the order the search gives them; a sort keeps the selection", async () => {
    const reversed = (args: Record<string, unknown>) => {
      const page = pagedLeads(3)(args);
      return args.sortOrder === "asc" ? { ...page, leads: [...page.leads].reverse() } : page;
    };
    await openExplorer({ get_leads: reversed });
    tick("Select MJ-05201-CR-0000002-2026");
    click(/^Filing Date/);
    await flush();
    expect(docketColumn().map((text) => Number(text!.split("-")[3]))).toEqual([3, 2, 1]);
    expect(selected()).toEqual([2]);
  });

  it("sorts by claim amount for party-based searches; columns the search cannot order by have no sort", async () => {
    const app = await openExplorer({ get_leads: pagedLeads(3) });
    for (const header of ["Docket #", "Defendant", "Plaintiff", "Status", "Primary Charge"])
      expect(within(screen.getByRole("columnheader", { name: header })).queryByRole("button")).toBeNull();
    fireEvent.change(screen.getByLabelText("Case Type"), { target: { value: "Civil" } });
    await flush();
    click(/^Claim Amount/);
    await flush();
    expect(sortOf(app.leadsCalls().at(-1)!)).toEqual(["claim_amount", "asc", 0]);
  });

  it("a sort on a column no longer shown is dropped, and Reset all resets the sort", async () => {
    const app = await openExplorer({ get_leads: pagedLeads(3) });
    fireEvent.change(screen.getByLabelText("Case Type"), { target: { value: "Civil" } });
    await flush();
    click(/^Claim Amount/);
    await flush();
    // Back to a charge-based type: the column shows the primary charge again.
    fireEvent.change(screen.getByLabelText("Case Type"), { target: { value: "Criminal" } });
    await flush();
    const criminalByAmount = app.leadsCalls().filter(
      (call) => call.args.sortBy === "claim_amount" && (call.args.filter as { case_types?: string[] }).case_types?.includes("Criminal"),
    );
    expect(criminalByAmount).toEqual([]);
    expect(screen.getByRole("columnheader", { name: "Primary Charge" })).toBeInTheDocument();

    click(/^County/);
    await flush();
    expect(sortOf(app.leadsCalls().at(-1)!)).toEqual(["county", "asc", 0]);
    const asked = app.leadsCalls().length;
    click("Reset all");
    await flush();
    // The default search in the default order, still cached from the start.
    expect(app.leadsCalls()).toHaveLength(asked);
    expect(screen.getByRole("columnheader", { name: /^County/ })).toHaveAttribute("aria-sort", "none");
  });
});

describe("selection", () => {
  it("row boxes toggle leads without opening them; the header box takes the page and gives it back", async () => {
    await openExplorer({ get_leads: pagedLeads(3) });
    tick("Select MJ-05201-CR-0000002-2026");
    expect(selected()).toEqual([2]);
    expect(useAppStore.getState().selectedLead).toBeNull();
    expect(screen.getByRole("status")).toHaveTextContent("1 selected");

    tick("Select page");
    expect(selected()).toEqual([1, 2, 3]);
    expect(screen.getByRole("checkbox", { name: "Select page" })).toHaveAttribute("aria-checked", "true");
    // Everything matching is on this page, so there is nothing more to offer.
    expect(screen.queryByText(/^Select all/)).toBeNull();
    tick("Select page");
    expect(selected()).toEqual([]);
  });

  it("offers every matching lead, selects what the server returns for the searched filter, and clears", async () => {
    const app = await openExplorer({
      get_claimed_lead_ids: [900],
      get_leads: pagedLeads(60),
      get_lead_ids_filtered: Array.from({ length: 60 }, (_, i) => i + 1),
    });
    tick("Select page");
    click("Select all 60 matching");
    await flush();
    expect(app.callsOf("get_lead_ids_filtered")[0].args).toEqual({ filter: app.lastFilter() });
    expect(app.lastFilter().exclude_lead_ids).toEqual([900]);
    expect(selected()).toHaveLength(60);
    expect(screen.getByRole("status")).toHaveTextContent("All 60 matching selected");

    click("Clear");
    expect(selected()).toEqual([]);
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("a failed select-all keeps the selection and says so on the console", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    await openExplorer({ get_leads: pagedLeads(60), get_lead_ids_filtered: rejectWith("Database error: x") });
    tick("Select page");
    click("Select all 60 matching");
    await flush();
    expect(selected()).toHaveLength(25);
    expect(error).toHaveBeenCalledWith("Failed to select all:", expect.anything());
  });

  it("survives paging and is emptied by a change of the searched filter", async () => {
    await openExplorer({ get_claimed_lead_ids: [900], get_leads: pagedLeads(60) });
    tick("Select MJ-05201-CR-0000001-2026");
    click("Next");
    await flush();
    tick("Select MJ-05201-CR-0000026-2026");
    expect(selected()).toEqual([1, 26]);

    fireEvent.click(screen.getByRole("switch", { name: "Hide claimed leads" }));
    await flush();
    expect(selected()).toEqual([]);
    expect(screen.getByText("Page 1 of 3 (60 total)")).toBeInTheDocument();
  });
});

describe("rows", () => {
  it("mark claimed leads and open a lead on a click; the last column follows the case type", async () => {
    await openExplorer({
      get_claimed_lead_ids: [2],
      get_leads: {
        leads: [lead(1, { plaintiff_first_name: "Commonwealth", plaintiff_last_name: "of PA" }), lead(2)],
        total: 2,
        limit: 25,
        offset: 0,
      },
    });
    // Leads claimed before still show as claimed should the server return them.
    const rows = bodyRows();
    expect(within(rows[1]).getByText("Claimed")).toBeInTheDocument();
    expect(within(rows[0]).queryByText("Claimed")).toBeNull();
    expect(within(rows[0]).getAllByRole("cell")[3]).toHaveTextContent("Commonwealth of PA");
    expect(within(rows[0]).getAllByRole("cell")[8]).toHaveTextContent("Theft by unlawful taking");
    expect(screen.getByRole("columnheader", { name: /Primary Charge/ })).toBeInTheDocument();

    fireEvent.click(within(rows[0]).getAllByRole("cell")[2]);
    expect(useAppStore.getState().selectedLead?.id).toBe(1);
    expect(screen.getByRole("complementary", { name: "Lead details" })).toBeInTheDocument();
  });
});

describe("keyboard", () => {
  it("Ctrl+S opens the save dialog and Ctrl+E the claim, but not while typing in a field", async () => {
    await openExplorer();
    fireEvent.keyDown(screen.getByRole("textbox", { name: "Search" }), { key: "s", ctrlKey: true });
    expect(screen.queryByRole("dialog", { name: "Save Search" })).toBeNull();

    const save = new KeyboardEvent("keydown", { key: "s", ctrlKey: true, bubbles: true, cancelable: true });
    fireEvent(document.body, save);
    expect(save.defaultPrevented).toBe(true);
    expect(screen.getByRole("dialog", { name: "Save Search" })).toBeInTheDocument();
    fireEvent.keyDown(document.body, { key: "Escape" });

    fireEvent.keyDown(document.body, { key: "e", metaKey: true });
    expect(screen.queryByRole("dialog", { name: "Claim Leads" })).toBeNull();
    tick("Select MJ-05201-CR-0000001-2026");
    fireEvent.keyDown(document.body, { key: "e", ctrlKey: true });
    expect(screen.getByRole("dialog", { name: "Claim Leads" })).toBeInTheDocument();
  });
});
