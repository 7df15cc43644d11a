import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DEFAULT_FILTER } from "../../src/store/defaultFilter";
import { useAppStore } from "../../src/store/appStore";
import { FILTER_KEY } from "../../src/store/storedSettings";
import { deferred, rejectWith, settle } from "../support/renderApp";
import { choose, CONTEXTUAL_OPTIONS, flush, openExplorer, showAdvanced, storedFilter } from "./explorerApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("first search", () => {
  it("waits for the claimed lead ids, then searches the default filter without them", async () => {
    const claimed = deferred<number[]>();
    const app = await openExplorer({ get_claimed_lead_ids: () => claimed.promise });
    expect(app.callsOf("get_filter_options")[0].args).toEqual({});
    expect(app.callsOf("get_claimed_lead_ids")[0].args).toEqual({});
    expect(app.callsOf("get_saved_searches")[0].args).toEqual({});
    expect(app.leadsCalls()).toHaveLength(0);

    await act(async () => claimed.resolve([7, 9]));
    await flush();
    expect(app.leadsCalls()).toHaveLength(1);
    expect(app.leadsCalls()[0].args).toEqual({
      filter: { ...DEFAULT_FILTER, exclude_lead_ids: [7, 9] },
      limit: 25,
      offset: 0,
    });
    expect(screen.getByText("2 claimed leads hidden")).toBeInTheDocument();
    expect(screen.getByText("leads found").textContent).toBe("3 leads found");
  });

  it("turning hide-claimed off searches without exclusions; unloadable ids block the search until then", async () => {
    const app = await openExplorer({ get_claimed_lead_ids: rejectWith("Database error: gone") });
    await settle(7000);
    await flush();
    expect(app.leadsCalls()).toHaveLength(0);
    expect(screen.getByText(/^Your claimed leads could not be read \(Database error: gone\)/)).toBeInTheDocument();

    fireEvent.click(screen.getByRole("switch", { name: "Hide claimed leads" }));
    await flush();
    expect(app.lastFilter().exclude_lead_ids).toEqual([]);
  });
});

describe("controls", () => {
  it("a case type is the only one and empties the type-bound filters, keeping the rest", async () => {
    const app = await openExplorer();
    await showAdvanced();
    await choose("Counties", "Beaver");
    await choose("Statutes", "18 § 3502");
    await choose("Charge Grade", "F1");
    await flush();
    expect(app.lastFilter()).toMatchObject({ counties: ["Beaver"], statutes: ["18 § 3502"], charge_grades: ["F1"] });

    fireEvent.change(screen.getByLabelText("Case Type"), { target: { value: "Civil" } });
    fireEvent.change(screen.getByLabelText("Min"), { target: { value: "12.345" } });
    fireEvent.change(screen.getByLabelText("Max"), { target: { value: "900" } });
    await flush();
    expect(app.lastFilter()).toMatchObject({
      case_types: ["Civil"],
      counties: ["Beaver"],
      statutes: [],
      charge_grades: [],
      arresting_agencies: [],
      townships: [],
      plaintiff_names: [],
      claim_amount_min: 1234.5,
      claim_amount_max: 90000,
    });
    // Civil brings plaintiff names and amounts, and hides the charge-based controls.
    expect(screen.queryByRole("button", { name: "Statutes" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Charge Grade" })).toBeNull();
    expect(screen.getByRole("columnheader", { name: /Claim Amount/ })).toBeInTheDocument();

    fireEvent.change(screen.getByLabelText("Min"), { target: { value: "" } });
    fireEvent.change(screen.getByLabelText("Case Type"), { target: { value: "Landlord/Tenant" } });
    await flush();
    expect(app.lastFilter()).not.toHaveProperty("claim_amount_min");
    expect(app.lastFilter()).not.toHaveProperty("claim_amount_max");
    expect(screen.queryByLabelText("Min")).toBeNull();
    expect(screen.getByLabelText("Plaintiff Names")).toBeInTheDocument();
  });

  it.each([
    ["Case Status", "Closed", "case_statuses", ["Active", "Closed"]],
    ["Counties", "Butler", "counties", ["Butler"]],
    ["Court", "MDJ-05-2-02", "courts", ["MDJ-05-2-02"]],
    ["Charge Grade", "M2", "charge_grades", ["M2"]],
    ["Arresting Agency", "State Police", "arresting_agencies", ["State Police"]],
    ["Township", "Ross", "townships", ["Ross"]],
  ])("%s sends %s in %s", async (label, entry, key, sent) => {
    const app = await openExplorer();
    await showAdvanced();
    await choose(label, entry);
    await flush();
    expect(app.lastFilter()[key]).toEqual(sent);
    expect(screen.getByRole("button", { name: label })).toHaveTextContent(`${sent.length} selected`);

    await choose(label, entry);
    expect(storedFilter()[key]).toEqual(sent.slice(0, -1));
  });

  it("a multi-select narrows its entries by the typed letters", async () => {
    await openExplorer();
    await showAdvanced();
    fireEvent.click(screen.getByRole("button", { name: "Counties" }));
    fireEvent.change(screen.getByPlaceholderText("Search counties..."), { target: { value: "btl" } });
    const list = within(screen.getByRole("listbox", { name: "Counties" }));
    expect(list.getAllByRole("option").map((option) => option.textContent)).toEqual(["Butler"]);
    fireEvent.change(screen.getByPlaceholderText("Search counties..."), { target: { value: "xyz" } });
    expect(screen.getByText("No options found.")).toBeInTheDocument();
  });

  it("the statute picker lists each code once and keeps filtering when the options repeat a code", async () => {
    await openExplorer({
      get_contextual_filter_options: {
        ...CONTEXTUAL_OPTIONS,
        statutes: [
          { full_code: "18 § 4101", description: "Forgery" },
          { full_code: "18 § 3929", description: "Retail theft" },
          { full_code: "18 § 3929", description: "Retail theft (second offence)" },
          { full_code: "18 § 4101", description: "Forgery" },
          { full_code: "75 § 3802", description: "DUI: general impairment" },
        ],
      },
    });
    await showAdvanced();
    fireEvent.click(screen.getByRole("button", { name: "Statutes" }));
    const list = within(screen.getByRole("listbox", { name: "Statutes" }));
    const codes = () => list.queryAllByRole("option").map((option) => option.querySelector(".font-semibold")?.textContent);
    expect(codes()).toEqual(["18 § 4101", "18 § 3929", "75 § 3802"]);
    const search = screen.getByPlaceholderText("Search statutes...");
    for (const [typed, expected] of [
      ["Retail", ["18 § 3929"]],
      ["3929", ["18 § 3929"]],
      ["Forgery", ["18 § 4101"]],
      ["", ["18 § 4101", "18 § 3929", "75 § 3802"]],
    ] as const) {
      fireEvent.change(search, { target: { value: typed } });
      expect(codes()).toEqual(expected);
    }
    fireEvent.change(search, { target: { value: "zzzz" } });
    expect(codes()).toEqual([]);
    expect(screen.getByText("No statutes found.")).toBeInTheDocument();
  });

  it("the statute picker matches code or description and shows two chips before '+N more'", async () => {
    const app = await openExplorer();
    await showAdvanced();
    fireEvent.click(screen.getByRole("button", { name: "Statutes" }));
    fireEvent.change(screen.getByPlaceholderText("Search statutes..."), { target: { value: "THEFT" } });
    const list = within(screen.getByRole("listbox", { name: "Statutes" }));
    expect(list.getAllByRole("option").map((option) => option.textContent)).toEqual(["18 § 3921Theft by unlawful taking"]);
    fireEvent.change(screen.getByPlaceholderText("Search statutes..."), { target: { value: "75 §" } });
    expect(list.getAllByRole("option")).toHaveLength(1);
    fireEvent.keyDown(document, { key: "Escape" });

    await choose("Statutes", "18 § 3502", "18 § 3921", "75 § 3802");
    await flush();
    expect(app.lastFilter().statutes).toEqual(["18 § 3502", "18 § 3921", "75 § 3802"]);
    expect(screen.getByText("+1 more")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Statutes" })).toHaveTextContent("Add more...");

    fireEvent.click(screen.getByRole("button", { name: "Remove 18 § 3502" }));
    await flush();
    expect(app.lastFilter().statutes).toEqual(["18 § 3921", "75 § 3802"]);
    expect(screen.queryByText(/more$/)).toBeNull();
  });

  it("plaintiff names are added by Enter, comma, Tab and leaving the field, once each", async () => {
    const app = await openExplorer();
    fireEvent.change(screen.getByLabelText("Case Type"), { target: { value: "Civil" } });
    await showAdvanced();
    const field = screen.getByLabelText("Plaintiff Names");
    expect(field).toHaveAttribute("placeholder", "Type and press Enter...");
    const type = (text: string, key?: string) => {
      fireEvent.change(field, { target: { value: text } });
      if (key) fireEvent.keyDown(field, { key });
    };
    type("  Capital One ", "Enter");
    type("Midland", ",");
    type("Capital One", "Tab");
    type("   ", "Enter");
    type("LVNV");
    fireEvent.blur(field);
    await flush();
    expect(app.lastFilter().plaintiff_names).toEqual(["Capital One", "Midland", "LVNV"]);
    expect(field).not.toHaveAttribute("placeholder");

    fireEvent.keyDown(field, { key: "Backspace" });
    expect(storedFilter().plaintiff_names).toEqual(["Capital One", "Midland"]);
  });

  it("quick ranges set local dates from today and show which is chosen; All Time removes both bounds", async () => {
    vi.setSystemTime(new Date(2026, 2, 1, 10, 0));
    const app = await openExplorer();
    await showAdvanced();
    const pressed = () =>
      ["Last 3 Days", "Last 7 Days", "Last 30 Days", "All Time"].filter(
        (name) => screen.getByRole("button", { name }).getAttribute("aria-pressed") === "true",
      );
    fireEvent.click(screen.getByRole("button", { name: "Last 7 Days" }));
    await flush();
    expect(app.lastFilter()).toMatchObject({ filing_date_from: "2026-02-22", filing_date_to: "2026-03-01" });
    expect(pressed()).toEqual(["Last 7 Days"]);
    fireEvent.click(screen.getByRole("button", { name: "Last 30 Days" }));
    await flush();
    expect(app.lastFilter()).toMatchObject({ filing_date_from: "2026-01-30", filing_date_to: "2026-03-01" });

    fireEvent.click(screen.getByRole("button", { name: "All Time" }));
    await flush();
    expect(app.lastFilter()).not.toHaveProperty("filing_date_from");
    expect(app.lastFilter()).not.toHaveProperty("filing_date_to");
    expect(pressed()).toEqual(["All Time"]);
    expect(screen.getByRole("button", { name: "Filing Date From" })).toHaveTextContent("From");
    // Stored without the bounds, so the next start brings back its own default dates.
    expect(JSON.parse(localStorage.getItem(FILTER_KEY)!)).not.toHaveProperty("filing_date_from");
  });

  it("a date picked on the calendar is sent as yyyy-MM-dd and shown in the long form", async () => {
    vi.setSystemTime(new Date(2026, 2, 10, 10, 0));
    const app = await openExplorer();
    await showAdvanced();
    fireEvent.click(screen.getByRole("button", { name: "Next Hearing From" }));
    const calendar = within(screen.getByRole("dialog", { name: "Next Hearing From" }));
    fireEvent.click(calendar.getByRole("button", { name: /March 5th, 2026/ }));
    await flush();
    expect(app.lastFilter().next_hearing_from).toBe("2026-03-05");
    expect(screen.queryByRole("dialog", { name: "Next Hearing From" })).toBeNull();
    expect(screen.getByRole("button", { name: "Next Hearing From" })).toHaveTextContent("March 5th, 2026");
    // A picked date matches no quick range; its own button clears it.
    expect(screen.queryByRole("button", { name: "Clear Next Hearing To" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Clear Next Hearing From" }));
    await flush();
    expect(storedFilter().next_hearing_from).toBeUndefined();
    expect(screen.getByRole("button", { name: "Next Hearing From" })).toHaveTextContent("From");
  });

  it("Clear Filters restores the default filter", async () => {
    const app = await openExplorer();
    await showAdvanced();
    await choose("Counties", "Beaver");
    await flush();
    const calls = app.leadsCalls().length;
    fireEvent.click(screen.getByRole("button", { name: "Clear Filters" }));
    await flush();
    expect(storedFilter()).toBe(DEFAULT_FILTER);
    // The default search was answered moments ago, so it comes from the cache.
    expect(app.leadsCalls()).toHaveLength(calls);
    expect(app.leadsCalls()[0].args.filter).toEqual({ ...DEFAULT_FILTER, exclude_lead_ids: [] });
  });
});

describe("active filters", () => {
  const chips = () =>
    within(screen.getByRole("list", { name: "Active filters" }))
      .getAllByRole("listitem")
      .map((item) => item.textContent);

  it("show what narrows the search with the panel closed, each removable, and Reset all", async () => {
    vi.setSystemTime(new Date(2026, 2, 10, 10, 0));
    const app = await openExplorer();
    act(() =>
      useAppStore.getState().updateFilter({
        counties: ["Beaver", "Butler"],
        search_text: "burglary",
        filing_date_from: "2026-03-03",
        filing_date_to: "2026-03-10",
        next_hearing_from: "2026-04-01",
      }),
    );
    await flush();
    fireEvent.click(screen.getByRole("button", { name: /^Filters/ }));
    expect(screen.queryByRole("complementary", { name: "Filters" })).toBeNull();
    expect(screen.getByRole("button", { name: /^Filters/ })).toHaveAttribute("aria-pressed", "false");
    expect(chips()).toEqual([
      "Type: Criminal",
      "Search: burglary",
      "Status: Active",
      "County: Beaver, Butler",
      "Filed: last 7 days",
      "Next hearing: from Apr 1, 2026",
      "Reset all",
    ]);
    // The case type is always one; it has no remove button, but the badge counts it.
    expect(screen.queryByRole("button", { name: "Remove Type: Criminal" })).toBeNull();
    expect(screen.getByLabelText("6 active")).toBeInTheDocument();

    fireEvent.click(screen.getByRole("button", { name: "Remove County: Beaver, Butler" }));
    fireEvent.click(screen.getByRole("button", { name: "Remove Filed: last 7 days" }));
    await flush();
    expect(app.lastFilter()).toMatchObject({ counties: [], search_text: "burglary" });
    expect(app.lastFilter()).not.toHaveProperty("filing_date_from");
    expect(chips()).toEqual(["Type: Criminal", "Search: burglary", "Status: Active", "Next hearing: from Apr 1, 2026", "Reset all"]);

    fireEvent.click(screen.getByRole("button", { name: "Reset all" }));
    await flush();
    expect(storedFilter()).toBe(DEFAULT_FILTER);
  });

  it.each([
    [{ filing_date_from: "2026-01-05", filing_date_to: "2026-03-02" }, "Filed: Jan 5, 2026 – Mar 2, 2026"],
    [{ filing_date_from: undefined, filing_date_to: "2026-03-02" }, "Filed: until Mar 2, 2026"],
    [{ case_types: ["Civil"], claim_amount_min: 150000 }, "Claim: at least $1,500.00"],
    [{ case_types: ["Civil"], claim_amount_min: 1000, claim_amount_max: 500000 }, "Claim: $10.00 – $5,000.00"],
    [{ defendant_name: "Smith" }, "Defendant: Smith"],
  ])("label %j as %s", async (fields, label) => {
    vi.setSystemTime(new Date(2026, 2, 10, 10, 0));
    await openExplorer();
    act(() => useAppStore.getState().updateFilter(fields));
    await flush();
    expect(chips()).toContain(label);
  });
});

describe("debounced text filters", () => {
  it.each([
    ["Search", "search_text"],
    ["Defendant Name", "defendant_name"],
  ])("%s sends one search 400 ms after the last keystroke, and empty removes %s", async (label, key) => {
    const app = await openExplorer();
    await showAdvanced();
    const field = screen.getByRole("textbox", { name: label });
    const before = app.leadsCalls().length;
    fireEvent.change(field, { target: { value: "sm" } });
    await settle(300);
    fireEvent.change(field, { target: { value: "smith" } });
    await settle(399);
    expect(app.leadsCalls()).toHaveLength(before);
    await settle(1);
    await flush();
    expect(app.leadsCalls()).toHaveLength(before + 1);
    expect(app.lastFilter()[key]).toBe("smith");

    fireEvent.change(field, { target: { value: "" } });
    await settle(400);
    expect(storedFilter()).not.toHaveProperty(key);
  });

  it("takes over a value set from outside", async () => {
    await openExplorer();
    const field = screen.getByRole("textbox", { name: "Search" });
    fireEvent.change(field, { target: { value: "theft" } });
    await settle(400);
    fireEvent.click(screen.getByRole("button", { name: "Clear Filters" }));
    await flush();
    expect(field).toHaveValue("");
  });
});

describe("contextual options", () => {
  it("are asked for only with advanced filters shown and a charge-based first case type", async () => {
    const app = await openExplorer();
    const contextual = () => app.callsOf("get_contextual_filter_options");
    expect(contextual()).toHaveLength(0);

    await showAdvanced();
    expect(contextual()).toHaveLength(1);
    const sent = contextual()[0].args.filter as Record<string, unknown>;
    expect(sent).toEqual({
      counties: [],
      case_types: ["Criminal"],
      case_statuses: ["Active"],
      filing_date_from: DEFAULT_FILTER.filing_date_from,
      filing_date_to: DEFAULT_FILTER.filing_date_to,
      plaintiff_names: [],
      charge_grades: [],
      courts: [],
    });
    expect(screen.getByRole("button", { name: "Township" })).toHaveTextContent("Select...");

    fireEvent.change(screen.getByLabelText("Case Type"), { target: { value: "Civil" } });
    fireEvent.change(screen.getByLabelText("Case Type"), { target: { value: "Landlord/Tenant" } });
    await flush();
    expect(contextual()).toHaveLength(1);

    fireEvent.change(screen.getByLabelText("Case Type"), { target: { value: "Traffic" } });
    await flush();
    expect(contextual()).toHaveLength(2);
    expect((contextual()[1].args.filter as Record<string, unknown>).case_types).toEqual(["Traffic"]);
    // Traffic keeps the charge-based controls but shows the claim-amount column.
    expect(screen.getByRole("button", { name: "Statutes" })).toBeInTheDocument();
    expect(screen.getByRole("columnheader", { name: /Claim Amount/ })).toBeInTheDocument();
  });

  it("are fetched again for a change of the seven keys, not of the search text or the picked statutes", async () => {
    const app = await openExplorer();
    await showAdvanced();
    const contextual = () => app.callsOf("get_contextual_filter_options");
    expect(contextual()).toHaveLength(1);

    fireEvent.change(screen.getByRole("textbox", { name: "Search" }), { target: { value: "burglary" } });
    await settle(400);
    await flush();
    await choose("Statutes", "18 § 3502");
    await choose("Township", "Ross");
    await flush();
    expect(contextual()).toHaveLength(1);

    await choose("Court", "MDJ-05-2-01");
    await flush();
    expect(contextual()).toHaveLength(2);
    const sent = contextual()[1].args.filter as Record<string, unknown>;
    expect(sent).toMatchObject({ courts: ["MDJ-05-2-01"], search_text: "burglary" });
    expect(sent).not.toHaveProperty("statutes");
    expect(sent).not.toHaveProperty("townships");
    expect(sent).not.toHaveProperty("exclude_lead_ids");
  });

  it("takes either spelling of landlord/tenant and searches the records' one", async () => {
    const app = await openExplorer();
    act(() => useAppStore.getState().setFilter({ case_types: ["Landlord Tenant"], plaintiff_names: ["Acme"] }));
    await showAdvanced();
    expect(screen.getByLabelText("Case Type")).toHaveValue("Landlord/Tenant");
    expect(within(screen.getByLabelText("Case Type")).getAllByRole("option").map((o) => o.textContent)).not.toContain(
      "Landlord Tenant",
    );
    expect(screen.getByLabelText("Plaintiff Names")).toBeInTheDocument();
    expect(app.lastFilter()).toMatchObject({ case_types: ["Landlord/Tenant"], plaintiff_names: ["Acme"] });
    expect(screen.getByRole("columnheader", { name: /Claim Amount/ })).toBeInTheDocument();
  });

  it("a filter without case types shows Criminal, searches every type and asks for no contextual options", async () => {
    const app = await openExplorer();
    act(() => useAppStore.getState().setFilter({ case_types: [], counties: ["Butler"] }));
    await showAdvanced();
    expect(screen.getByLabelText("Case Type")).toHaveValue("Criminal");
    expect(app.lastFilter()).toEqual({ case_types: [], counties: ["Butler"], exclude_lead_ids: [] });
    expect(app.callsOf("get_contextual_filter_options")).toHaveLength(0);
    expect(screen.getByRole("columnheader", { name: /Claim Amount/ })).toBeInTheDocument();
  });
});

it("options that fail leave the five built-in case types and empty lists", async () => {
  await openExplorer({ get_filter_options: rejectWith("Database error: x"), get_contextual_filter_options: rejectWith("x") });
  await showAdvanced();
  expect(screen.getByRole("button", { name: "Counties" })).toHaveTextContent("Loading...");
  await settle(7000);
  await flush();
  const caseTypes = within(screen.getByLabelText("Case Type")).getAllByRole("option", { hidden: false });
  expect(caseTypes.map((option) => option.textContent)).toEqual(["Criminal", "Traffic", "Non-Traffic", "Civil", "Landlord/Tenant"]);
  fireEvent.click(screen.getByRole("button", { name: "Counties" }));
  expect(screen.getByText("No options found.")).toBeInTheDocument();
});
