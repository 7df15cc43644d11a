import { QueryClientProvider, useQuery, type QueryClient } from "@tanstack/react-query";
import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { invoke } from "../../src/api/bridge";
import { getDashboardStats } from "../../src/api/commands";
import { createQueryClient } from "../../src/lib/queryClient";
import { installFakeBridge } from "../support/fakeBridge";

function Entry({ queryKey, cmd }: { queryKey: unknown[]; cmd: string }) {
  const query = useQuery({ queryKey, queryFn: () => invoke<string>(cmd) });
  if (query.isPending) return <p>{`${cmd}: loading`}</p>;
  if (query.isError) return <p>{`${cmd}: ${query.error.message}`}</p>;
  return <p>{`${cmd}: ${query.data}`}</p>;
}

function renderWith(client: QueryClient, ui: React.ReactNode) {
  return render(<QueryClientProvider client={client}>{ui}</QueryClientProvider>);
}

// Only the timers are fake: a real macrotask lets every pending promise settle.
const settle = () => new Promise<void>((resolve) => setImmediate(resolve));

const advance = (ms: number) =>
  act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
    await settle();
  });

// The cache tells components of a change in a zero-delay timer; one set while the fake clock
// runs its timers becomes due 1 ms later.
const showChanges = () => advance(1);

let client: QueryClient;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"] });
  client = createQueryClient();
});
afterEach(() => {
  client.clear();
  vi.useRealTimers();
});

describe("a failing query", () => {
  it("is tried four times, 1 s, 2 s and 4 s apart, before it shows its error", async () => {
    const bridge = installFakeBridge(() => Promise.reject("Database error: connection refused"));
    function Stats() {
      const query = useQuery({ queryKey: ["dashboard-stats"], queryFn: getDashboardStats });
      return <p>{query.isError ? query.error.message : "Loading..."}</p>;
    }
    renderWith(client, <Stats />);
    const attempts = () => bridge.calls.length;

    await advance(0);
    let expected = 1;
    expect(attempts()).toBe(expected);
    for (const wait of [1000, 2000, 4000]) {
      await advance(wait - 1);
      expect(attempts()).toBe(expected);
      expect(screen.getByText("Loading...")).toBeInTheDocument();
      await advance(1);
      expect(attempts()).toBe(++expected);
    }
    expect(attempts()).toBe(4);
    await showChanges();
    expect(screen.getByText("Database error: connection refused")).toBeInTheDocument();

    await advance(60_000);
    expect(attempts()).toBe(4);
  });

  it("that succeeds on a retry shows its data", async () => {
    let failures = 2;
    installFakeBridge(() => (failures-- > 0 ? Promise.reject("busy") : "ready"));
    renderWith(client, <Entry queryKey={["storage-status"]} cmd="storage_get_status" />);
    await advance(1000 + 2000);
    await showChanges();
    expect(screen.getByText("storage_get_status: ready")).toBeInTheDocument();
  });

  it("as a mutation is not repeated", async () => {
    const bridge = installFakeBridge(() => Promise.reject("Only admins can enable storage"));
    const mutation = client.getMutationCache().build(client, {
      mutationFn: () => invoke("storage_enable"),
    });
    const outcome = mutation.execute(undefined).catch((error: Error) => error.message);
    await advance(60_000);
    expect(bridge.calls).toHaveLength(1);
    expect(await outcome).toBe("Only admins can enable storage");
  });
});

describe("invalidating a key prefix", () => {
  it("refetches the shown entries under it and leaves sibling keys alone", async () => {
    let version = 1;
    const bridge = installFakeBridge(({ cmd }) => `${cmd} v${version}`);
    renderWith(
      client,
      <>
        <Entry queryKey={["claimed-leads", { page: 0 }]} cmd="get_claimed_leads" />
        <Entry queryKey={["claimed-lead-ids"]} cmd="get_claimed_lead_ids" />
        <Entry queryKey={["dashboard-stats"]} cmd="get_dashboard_stats" />
      </>,
    );
    await showChanges();
    expect(screen.getByText("get_claimed_leads: get_claimed_leads v1")).toBeInTheDocument();

    // an entry under the prefix that nothing shows is only marked stale
    await client.prefetchQuery({
      queryKey: ["claimed-leads", { page: 1 }],
      queryFn: () => invoke<string>("get_claimed_leads_page_1"),
    });
    const count = (cmd: string) => bridge.calls.filter((call) => call.cmd === cmd).length;

    version = 2;
    await act(() => client.invalidateQueries({ queryKey: ["claimed-leads"] }));
    await showChanges();

    expect(screen.getByText("get_claimed_leads: get_claimed_leads v2")).toBeInTheDocument();
    expect(screen.getByText("get_claimed_lead_ids: get_claimed_lead_ids v1")).toBeInTheDocument();
    expect(screen.getByText("get_dashboard_stats: get_dashboard_stats v1")).toBeInTheDocument();
    expect(count("get_claimed_leads")).toBe(2);
    expect(count("get_claimed_lead_ids")).toBe(1);
    expect(count("get_claimed_leads_page_1")).toBe(1);
    expect(client.getQueryState(["claimed-leads", { page: 1 }])?.isInvalidated).toBe(true);
    expect(client.getQueryState(["claimed-lead-ids"])?.isInvalidated).toBe(false);
  });
});

describe("freshness", () => {
  it.each([
    [["dashboard-stats"], 300_000],
    [["filter-options"], 300_000],
    [["contextual-filter-options", "{}"], 60_000],
    [["analytics", "top-charges", {}, 10], 300_000],
    [["analytics", "case-types", {}], 600_000],
    [["analytics", "dashboard-bundle", {}, false], 3_600_000],
    [["ai", "quota", "tenant-1"], 300_000],
    [["ai", "history", "tenant-1", 20], 30_000],
    [["ai", "prompts"], Infinity],
    [["ai", "placeholders", "Civil"], Infinity],
  ])("%j stays fresh for %s ms", (queryKey, staleTime) => {
    expect(client.defaultQueryOptions({ queryKey }).staleTime).toBe(staleTime);
  });

  it("serves a fresh entry when it is shown again and refetches a stale one", async () => {
    const bridge = installFakeBridge(({ cmd }) => cmd);
    const count = (cmd: string) => bridge.calls.filter((call) => call.cmd === cmd).length;
    const show = () =>
      renderWith(
        client,
        <>
          <Entry queryKey={["dashboard-stats"]} cmd="get_dashboard_stats" />
          <Entry queryKey={["analytics", "dashboard-bundle", {}, false]} cmd="analytics_bundle" />
        </>,
      );

    const first = show();
    await advance(0);
    first.unmount();

    await advance(299_000);
    const second = show();
    await advance(0);
    expect(count("get_dashboard_stats")).toBe(1);
    second.unmount();

    await advance(2_000);
    show();
    await advance(0);
    expect(count("get_dashboard_stats")).toBe(2);
    // the bundle is fresh for an hour, and it was kept because a reader came back in time
    expect(count("analytics_bundle")).toBe(1);
  });

  it("does not refetch when the window regains focus", async () => {
    const bridge = installFakeBridge(({ cmd }) => cmd);
    renderWith(client, <Entry queryKey={["dashboard-stats"]} cmd="get_dashboard_stats" />);
    await advance(0);
    await advance(400_000);
    await act(async () => {
      window.dispatchEvent(new Event("visibilitychange"));
      window.dispatchEvent(new Event("focus"));
    });
    await advance(0);
    expect(bridge.calls).toHaveLength(1);
  });
});
