import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type * as AppStoreModule from "../../src/store/appStore";
import type * as DefaultFilterModule from "../../src/store/defaultFilter";

// The store and DEFAULT_FILTER are created when their modules load, so every case loads them
// afresh, the way a page load of the interface does.
async function startInterface() {
  vi.resetModules();
  const store: typeof AppStoreModule = await import("../../src/store/appStore");
  const defaults: typeof DefaultFilterModule = await import("../../src/store/defaultFilter");
  return { useAppStore: store.useAppStore, DEFAULT_FILTER: defaults.DEFAULT_FILTER };
}

const EMPTY_LISTS = {
  counties: [],
  plaintiff_names: [],
  statutes: [],
  charge_grades: [],
  exclude_lead_ids: [],
  arresting_agencies: [],
  townships: [],
  courts: [],
};

describe("first start with empty storage", () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["Date"] });
    // 05:30 UTC on Jan 2: still Jan 1 on the US west coast, already Jan 2 in Tokyo.
    vi.setSystemTime(new Date("2026-01-02T05:30:00Z"));
  });
  afterEach(() => vi.useRealTimers());

  it.each([
    ["America/Los_Angeles", "2025-12-29", "2026-01-01"],
    ["Asia/Tokyo", "2025-12-30", "2026-01-02"],
  ])("in %s the filter covers the last 3 local days", async (zone, from, to) => {
    process.env.TZ = zone;
    const { useAppStore, DEFAULT_FILTER } = await startInterface();
    const state = useAppStore.getState();

    expect(DEFAULT_FILTER).toEqual({
      ...EMPTY_LISTS,
      case_types: ["Criminal"],
      case_statuses: ["Active"],
      filing_date_from: from,
      filing_date_to: to,
    });
    expect(state.filter).toEqual(DEFAULT_FILTER);
    expect(state.currentView).toBe("dashboard");
    expect(state.sidebarMode).toBe("icons");
    expect(state.enrichmentProvider).toBe("whitepages");
    expect(state.settingsTab).toBeNull();
    expect(state.user).toBeNull();
    expect(state.tenant).toBeNull();
    expect(state.selectedLeadIds.size).toBe(0);
    expect(state.updateVersion).toBeNull();
  });

  it("zero-pads month and day across a month boundary", async () => {
    process.env.TZ = "UTC";
    vi.setSystemTime(new Date("2026-03-02T12:00:00Z"));
    const { DEFAULT_FILTER } = await startInterface();
    expect(DEFAULT_FILTER.filing_date_from).toBe("2026-02-27");
    expect(DEFAULT_FILTER.filing_date_to).toBe("2026-03-02");
  });
});

describe("stored filter", () => {
  it("that is not JSON gives the default filter and one warning", async () => {
    localStorage.setItem("zizivido-filter", "{not json");
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const { useAppStore, DEFAULT_FILTER } = await startInterface();

    expect(useAppStore.getState().filter).toEqual(DEFAULT_FILTER);
    expect(warn).toHaveBeenCalledTimes(1);
    expect(warn.mock.calls[0][0]).toBe("Failed to load filter from localStorage:");
    expect(warn.mock.calls[0][1]).toBeInstanceOf(SyntaxError);
  });

  it("holding only case types keeps the default dates of this start", async () => {
    localStorage.setItem("zizivido-filter", JSON.stringify({ case_types: ["Civil"] }));
    const { useAppStore, DEFAULT_FILTER } = await startInterface();
    const filter = useAppStore.getState().filter;

    expect(filter.case_types).toEqual(["Civil"]);
    expect(filter.case_statuses).toEqual(["Active"]);
    expect(filter.filing_date_from).toBe(DEFAULT_FILTER.filing_date_from);
    expect(filter.filing_date_to).toBe(DEFAULT_FILTER.filing_date_to);
  });

  it("with dates keeps those dates, even an empty one", async () => {
    localStorage.setItem(
      "zizivido-filter",
      JSON.stringify({ filing_date_from: "2024-05-01", filing_date_to: "" }),
    );
    const { useAppStore } = await startInterface();
    const filter = useAppStore.getState().filter;

    expect(filter.filing_date_from).toBe("2024-05-01");
    expect(filter.filing_date_to).toBe("");
    expect(filter.case_types).toEqual(["Criminal"]);
  });

  it("is written whole by setFilter, updateFilter and resetFilter", async () => {
    const { useAppStore, DEFAULT_FILTER } = await startInterface();
    const stored = () => JSON.parse(localStorage.getItem("zizivido-filter") ?? "null");

    useAppStore.getState().updateFilter({ counties: ["Erie"], search_text: "abc" });
    expect(stored()).toEqual({ ...DEFAULT_FILTER, counties: ["Erie"], search_text: "abc" });

    // a cleared value is stored by leaving its key out
    useAppStore.getState().updateFilter({ search_text: undefined });
    expect(stored()).not.toHaveProperty("search_text");
    expect(useAppStore.getState().filter).not.toHaveProperty("search_text");

    useAppStore.getState().setFilter({ case_types: ["Traffic"] });
    expect(stored()).toEqual({ case_types: ["Traffic"] });
    expect(useAppStore.getState().filter).toEqual({ case_types: ["Traffic"] });

    useAppStore.getState().resetFilter();
    expect(stored()).toEqual(DEFAULT_FILTER);
    expect(useAppStore.getState().filter).toEqual(DEFAULT_FILTER);
  });

  it("that cannot be saved warns and still changes the store", async () => {
    const { useAppStore } = await startInterface();
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const failure = new Error("quota exceeded");
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw failure;
    });

    useAppStore.getState().updateFilter({ counties: ["Erie"] });

    expect(useAppStore.getState().filter.counties).toEqual(["Erie"]);
    expect(warn).toHaveBeenCalledWith("Failed to save filter to localStorage:", failure);
  });

  it("that cannot be read gives the default filter and a warning", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    const { useAppStore, DEFAULT_FILTER } = await startInterface();

    expect(useAppStore.getState().filter).toEqual(DEFAULT_FILTER);
    expect(useAppStore.getState().enrichmentProvider).toBe("whitepages");
    expect(warn.mock.calls.map((call) => call[0])).toEqual([
      "Failed to load filter from localStorage:",
      "Failed to load enrichment provider from localStorage:",
    ]);
  });
});

describe("stored enrichment provider", () => {
  it.each([
    ["peopledata", "peopledata"],
    ["whitepages", "whitepages"],
    ["PeopleData", "whitepages"],
    ["", "whitepages"],
  ])("%j reads as %s", async (stored, expected) => {
    localStorage.setItem("zizivido-enrichment-provider", stored);
    const { useAppStore } = await startInterface();
    expect(useAppStore.getState().enrichmentProvider).toBe(expected);
  });

  it("is written by setEnrichmentProvider, and a failed write only warns", async () => {
    const { useAppStore } = await startInterface();
    useAppStore.getState().setEnrichmentProvider("peopledata");
    expect(localStorage.getItem("zizivido-enrichment-provider")).toBe("peopledata");

    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("denied");
    });
    useAppStore.getState().setEnrichmentProvider("whitepages");
    expect(useAppStore.getState().enrichmentProvider).toBe("whitepages");
    expect(warn.mock.calls[0][0]).toBe("Failed to save enrichment provider to localStorage:");
  });
});

describe("actions", () => {
  it("build a new selection set on every change", async () => {
    const { useAppStore } = await startInterface();
    const store = useAppStore.getState;

    const before = store().selectedLeadIds;
    store().toggleLeadSelection(7);
    const afterAdd = store().selectedLeadIds;
    expect(afterAdd).not.toBe(before);
    expect([...afterAdd]).toEqual([7]);

    store().toggleLeadSelection(7);
    expect(store().selectedLeadIds.size).toBe(0);
    expect(store().selectedLeadIds).not.toBe(afterAdd);

    store().selectAllLeads([1, 2, 3]);
    store().selectAllLeads([]);
    expect(store().selectedLeadIds.size).toBe(0);

    store().setClaimedLeadIds([1, 2]);
    const claimed = store().claimedLeadIds;
    store().addClaimedLeadIds([2, 3]);
    expect([...store().claimedLeadIds]).toEqual([1, 2, 3]);
    expect([...claimed]).toEqual([1, 2]);
  });

  it("cycle the sidebar from icons to hidden to expanded", async () => {
    const { useAppStore } = await startInterface();
    const seen: string[] = [];
    for (let i = 0; i < 3; i++) {
      useAppStore.getState().cycleSidebarMode();
      seen.push(useAppStore.getState().sidebarMode);
    }
    expect(seen).toEqual(["hidden", "expanded", "icons"]);
  });

  it("announce an update with its version and show the banner again", async () => {
    const { useAppStore } = await startInterface();
    const store = useAppStore.getState;

    store().setUpdateAvailable(true, "1.15.0");
    store().dismissUpdateBanner();
    expect(store().updateBannerDismissed).toBe(true);

    store().setUpdateAvailable(true, "");
    expect(store()).toMatchObject({
      updateAvailable: true,
      updateVersion: null,
      updateBannerDismissed: false,
    });
  });

  it("drop one pending invitation by id", async () => {
    const { useAppStore } = await startInterface();
    const invite = (id: string) =>
      ({ id, tenant_name: `Firm ${id}` }) as AppStoreModule.AppStore["pendingInvites"][number];
    useAppStore.getState().setPendingInvites([invite("a"), invite("b")]);
    useAppStore.getState().removePendingInvite("a");
    expect(useAppStore.getState().pendingInvites.map((i) => i.id)).toEqual(["b"]);
  });
});
