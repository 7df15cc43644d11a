import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAppStore } from "../../src/store/appStore";
import { FILTER_KEY } from "../../src/store/storedSettings";
import { deferred, rejectWith } from "../support/renderApp";
import { flush, openExplorer } from "./explorerApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const SAVED = [
  {
    id: "s-1",
    name: "Beaver felonies",
    description: "Open felony cases",
    filters_json: JSON.stringify({ case_types: ["Traffic"], counties: ["Beaver"], filing_date_from: "2025-01-01" }),
  },
  { id: "s-2", name: "Broken", filters_json: "{not json" },
];

const dialog = (name: string) => within(screen.getByRole("dialog", { name }));

describe("saving a search", () => {
  it("sends the name as typed, no empty description and the working filter, then re-reads the list", async () => {
    const app = await openExplorer({ get_claimed_lead_ids: [5, 6], create_saved_search: { id: "s-9" } });
    fireEvent.click(screen.getByRole("button", { name: "Save Search (Ctrl+S)" }));
    const save = dialog("Save Search");
    expect(save.getByRole("button", { name: "Save" })).toBeDisabled();
    fireEvent.change(save.getByLabelText("Name"), { target: { value: "   " } });
    expect(save.getByRole("button", { name: "Save" })).toBeDisabled();
    fireEvent.change(save.getByLabelText("Name"), { target: { value: " Recent criminal " } });
    fireEvent.click(save.getByRole("button", { name: "Save" }));
    await flush();

    expect(app.callsOf("create_saved_search").map((call) => call.args)).toEqual([
      { name: " Recent criminal ", filters: useAppStore.getState().filter },
    ]);
    // The working filter, not the searched one: the claimed ids stay out of it.
    expect((app.callsOf("create_saved_search")[0].args.filters as { exclude_lead_ids: number[] }).exclude_lead_ids).toEqual([]);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(app.callsOf("get_saved_searches")).toHaveLength(2);
  });

  it("reads Saving... while it saves and stays open with its text after a failure", async () => {
    const answer = deferred<unknown>();
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const app = await openExplorer({ create_saved_search: () => answer.promise });
    fireEvent.click(screen.getByRole("button", { name: "Save Search (Ctrl+S)" }));
    const save = dialog("Save Search");
    fireEvent.change(save.getByLabelText("Name"), { target: { value: "Mine" } });
    fireEvent.change(save.getByLabelText("Description"), { target: { value: "All of it" } });
    fireEvent.click(save.getByRole("button", { name: "Save" }));
    expect(save.getByRole("button", { name: "Saving..." })).toBeDisabled();
    await act(async () => answer.reject("Database error: full"));
    await flush();
    expect(app.callsOf("create_saved_search")[0].args).toMatchObject({ name: "Mine", description: "All of it" });
    expect(save.getByRole("button", { name: "Save" })).toBeEnabled();
    expect(save.getByLabelText("Name")).toHaveValue("Mine");
    expect(app.callsOf("get_saved_searches")).toHaveLength(1);
    expect(error).toHaveBeenCalled();

    // Closing discards what was typed.
    fireEvent.click(save.getByRole("button", { name: "Close" }));
    fireEvent.click(screen.getByRole("button", { name: "Save Search (Ctrl+S)" }));
    expect(dialog("Save Search").getByLabelText("Name")).toHaveValue("");
  });
});

describe("the saved searches", () => {
  it("with none says so", async () => {
    await openExplorer();
    fireEvent.click(screen.getByRole("button", { name: "Saved Searches" }));
    expect(dialog("Saved Searches").getByText("No saved searches yet.")).toBeInTheDocument();
  });

  it("applying one replaces the whole working filter and searches it from the first page", async () => {
    const app = await openExplorer({ get_saved_searches: SAVED, get_leads: (args: Record<string, unknown>) => ({ leads: [], total: 80, limit: args.limit, offset: args.offset }) });
    fireEvent.click(screen.getByRole("button", { name: "Next" }));
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "Saved Searches" }));
    const list = dialog("Saved Searches");
    expect(list.getByText("Open felony cases")).toBeInTheDocument();
    fireEvent.click(within(list.getByText("Beaver felonies").closest("li")!).getByRole("button", { name: "Apply" }));
    await flush();

    const applied = { case_types: ["Traffic"], counties: ["Beaver"], filing_date_from: "2025-01-01" };
    expect(useAppStore.getState().filter).toEqual(applied);
    expect(JSON.parse(localStorage.getItem(FILTER_KEY)!)).toEqual(applied);
    expect(app.leadsCalls().at(-1)!.args).toEqual({ filter: { ...applied, exclude_lead_ids: [] }, limit: 25, offset: 0 });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByLabelText("Case Type")).toHaveValue("Traffic");
  });

  it("one that does not parse changes nothing and is logged", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    await openExplorer({ get_saved_searches: SAVED });
    const before = useAppStore.getState().filter;
    fireEvent.click(screen.getByRole("button", { name: "Saved Searches" }));
    fireEvent.click(within(dialog("Saved Searches").getByText("Broken").closest("li")!).getByRole("button", { name: "Apply" }));
    expect(useAppStore.getState().filter).toBe(before);
    expect(error).toHaveBeenCalledWith("Failed to parse saved search", expect.anything());
    expect(screen.getByRole("dialog", { name: "Saved Searches" })).toBeInTheDocument();
  });

  it("delete sends the id without asking and re-reads the list; a failure leaves it", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const app = await openExplorer({ get_saved_searches: SAVED, delete_saved_search: true });
    fireEvent.click(screen.getByRole("button", { name: "Saved Searches" }));
    app.answer("get_saved_searches", SAVED.slice(1));
    fireEvent.click(dialog("Saved Searches").getByRole("button", { name: "Delete Beaver felonies" }));
    await flush();
    expect(app.callsOf("delete_saved_search").map((call) => call.args)).toEqual([{ searchId: "s-1" }]);
    expect(dialog("Saved Searches").queryByText("Beaver felonies")).toBeNull();

    app.answer("delete_saved_search", rejectWith("Database error: x"));
    fireEvent.click(dialog("Saved Searches").getByRole("button", { name: "Delete Broken" }));
    await flush();
    expect(app.callsOf("get_saved_searches")).toHaveLength(2);
    expect(dialog("Saved Searches").getByText("Broken")).toBeInTheDocument();
  });
});
