import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAppStore } from "../../src/store/appStore";
import { deferred, settle, type Answers } from "../support/renderApp";
import { flush, openExplorer, pagedLeads } from "./explorerApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const LIMIT_TEXT = "Daily lead claim limit reached (10/10). Upgrade your plan for more.";

/** The claims the native side answers for the ids given (all of them unless `only` says which). */
const claimsOf = (ids: unknown, only: (id: number) => boolean = () => true) =>
  (ids as number[]).filter(only).map((id) => ({ id: `c-${id}`, lead_id: id, docket_number: `D-${id}` }));
const claimEach = (args: Record<string, unknown>) => claimsOf(args.leadIds);

/** The explorer with twelve leads selected, 1 to 12 in the order they were ticked. */
async function twelveSelected(claim: (args: Record<string, unknown>) => unknown, answers: Answers = {}) {
  const app = await openExplorer({ get_leads: pagedLeads(12), claim_leads: claim, get_claimed_lead_ids: [], ...answers });
  for (let id = 1; id <= 12; id++) {
    fireEvent.click(screen.getByRole("checkbox", { name: `Select MJ-05201-CR-${String(id).padStart(7, "0")}-2026` }));
  }
  return app;
}

const dialog = () => within(screen.getByRole("dialog"));
const claimSelected = () => screen.getByRole("button", { name: "Claim Selected" });

describe("claim run", () => {
  it("claims in batches of five, one at a time, then refreshes what claiming changes", async () => {
    const answers: ReturnType<typeof deferred<unknown>>[] = [];
    const app = await twelveSelected(() => {
      const answer = deferred<unknown>();
      answers.push(answer);
      return answer.promise;
    });
    app.answer("get_dashboard_stats", { total_claimed: 3, claimed_today: 3, claimed_this_month: 3, daily_limit: null, monthly_limit: null });
    app.client.setQueryData(["claimed-leads", 100, 0], []);
    app.client.setQueryData(["dashboard-stats"], { total_claimed: 3 });
    app.client.setQueryData(["storage-files", "/"], []);

    fireEvent.click(claimSelected());
    expect(dialog().getByText("12 leads selected")).toBeInTheDocument();
    expect(dialog().getByText(/^Are you sure you want to claim these 12 leads\?/)).toBeInTheDocument();
    fireEvent.click(dialog().getByRole("button", { name: "Claim Leads" }));
    await flush();
    expect(dialog().getByText("0 of 12 leads claimed")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Claiming..." })).toBeDisabled();

    const progress: string[] = [];
    for (const answer of [0, 1, 2]) {
      expect(app.callsOf("claim_leads")).toHaveLength(answer + 1);
      await act(async () => answers[answer].resolve(claimsOf(app.callsOf("claim_leads")[answer].args.leadIds)));
      await flush();
      if (answer < 2) progress.push(dialog().getByText(/leads claimed$/).textContent!);
    }
    expect(progress).toEqual(["5 of 12 leads claimed", "10 of 12 leads claimed"]);
    expect(app.callsOf("claim_leads").map((call) => call.args)).toEqual([
      { leadIds: [1, 2, 3, 4, 5] },
      { leadIds: [6, 7, 8, 9, 10] },
      { leadIds: [11, 12] },
    ]);

    expect(dialog().getByText("Leads Claimed!")).toBeInTheDocument();
    expect(dialog().getByText("Successfully claimed 12 leads")).toBeInTheDocument();
    expect(useAppStore.getState().selectedLeadIds.size).toBe(0);
    expect([...useAppStore.getState().claimedLeadIds]).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]);
    expect(app.client.getQueryState(["claimed-leads", 100, 0])?.isInvalidated).toBe(true);
    expect(app.client.getQueryState(["dashboard-stats"])?.isInvalidated).toBe(true);
    expect(app.client.getQueryState(["storage-files", "/"])?.isInvalidated).toBe(false);
    expect(app.callsOf("get_claimed_lead_ids")).toHaveLength(2);

    // Focused, so that Enter presses it.
    expect(dialog().getByRole("button", { name: "Done" })).toHaveFocus();
    fireEvent.click(dialog().getByRole("button", { name: "Done" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("after a claim the claimed leads are fetched again and the search leaves them out from page 1", async () => {
    const app = await openExplorer({ get_leads: pagedLeads(40), claim_leads: claimEach, get_claimed_lead_ids: [] });
    fireEvent.click(screen.getByRole("button", { name: "Next" }));
    await flush();
    fireEvent.click(screen.getByRole("checkbox", { name: "Select MJ-05201-CR-0000030-2026" }));
    app.answer("get_claimed_lead_ids", [30]);
    fireEvent.keyDown(document.body, { key: "e", ctrlKey: true });
    fireEvent.click(dialog().getByRole("button", { name: "Claim Leads" }));
    await flush();
    await flush();
    expect(app.lastFilter().exclude_lead_ids).toEqual([30]);
    expect(app.leadsCalls().at(-1)!.args.offset).toBe(0);
    expect(screen.getByText("1 claimed lead hidden")).toBeInTheDocument();
  });

  it("a failed batch stops the run: the claims made before it count, the rest stay selected with the reason", async () => {
    let calls = 0;
    const app = await twelveSelected((args) => {
      calls += 1;
      if (calls === 2) throw LIMIT_TEXT;
      return claimsOf(args.leadIds);
    });
    fireEvent.click(claimSelected());
    fireEvent.click(dialog().getByRole("button", { name: "Claim Leads" }));
    await flush();
    expect(dialog().getByText("Some Leads Not Claimed")).toBeInTheDocument();
    expect(dialog().getByTestId("claim-summary")).toHaveTextContent("Claimed 5 of 12; 7 not claimed: daily limit reached");
    expect(dialog().getByText(LIMIT_TEXT)).toBeInTheDocument();
    expect(app.callsOf("claim_leads")).toHaveLength(2);
    expect([...useAppStore.getState().claimedLeadIds]).toEqual([1, 2, 3, 4, 5]);
    expect([...useAppStore.getState().selectedLeadIds]).toEqual([6, 7, 8, 9, 10, 11, 12]);
    // What the claim changed is read again.
    expect(app.callsOf("get_claimed_lead_ids")).toHaveLength(2);

    // Trying again sends only what is still selected.
    fireEvent.click(dialog().getByRole("button", { name: "Try Again" }));
    await flush();
    expect(app.callsOf("claim_leads").slice(2).map((call) => call.args.leadIds)).toEqual([
      [6, 7, 8, 9, 10],
      [11, 12],
    ]);
    expect(dialog().getByText("Successfully claimed 7 leads")).toBeInTheDocument();
  });

  it("a failure in the first batch claims nothing and shows the native text", async () => {
    const app = await twelveSelected(() => {
      throw "Database error: connection refused";
    });
    fireEvent.click(claimSelected());
    fireEvent.click(dialog().getByRole("button", { name: "Claim Leads" }));
    await flush();
    expect(dialog().getByText("Claim Failed")).toBeInTheDocument();
    expect(dialog().getByTestId("claim-summary")).toHaveTextContent(
      "Claimed 0 of 12; 12 not claimed: Database error: connection refused",
    );
    expect(useAppStore.getState().claimedLeadIds.size).toBe(0);
    expect(useAppStore.getState().selectedLeadIds.size).toBe(12);
    expect(app.callsOf("get_claimed_lead_ids")).toHaveLength(1);
  });

  it.each([
    // The day's room cut the run short without an error: the answers hold fewer claims.
    [{ claimed_today: 7, daily_limit: 10, claimed_this_month: 7, monthly_limit: 500 }, "Claimed 3 of 5; 2 not claimed: daily limit reached"],
    [{ claimed_today: 0, daily_limit: null, claimed_this_month: 497, monthly_limit: 500 }, "Claimed 3 of 5; 2 not claimed: monthly limit reached"],
    // With room to spare the missing ones were claimed before.
    [{ claimed_today: 0, daily_limit: 10, claimed_this_month: 0, monthly_limit: 500 }, "Claimed 3 of 5; 2 not claimed: already claimed"],
  ])("leads answered as not claimed are named with the reason (%j)", async (stats, summary) => {
    const app = await openExplorer({
      get_leads: pagedLeads(5),
      get_claimed_lead_ids: [],
      get_dashboard_stats: { total_claimed: 0, ...stats },
      claim_leads: (args: Record<string, unknown>) => claimsOf(args.leadIds, (id) => id <= 3),
    });
    fireEvent.click(screen.getByRole("checkbox", { name: "Select page" }));
    fireEvent.click(claimSelected());
    await flush();
    fireEvent.click(dialog().getByRole("button", { name: "Claim Leads" }));
    await flush();
    expect(app.callsOf("claim_leads")).toHaveLength(1);
    expect(dialog().getByText("Some Leads Not Claimed")).toBeInTheDocument();
    expect(dialog().getByTestId("claim-summary")).toHaveTextContent(summary);
    expect(dialog().getByRole("button", { name: "Done" })).toBeInTheDocument();
    expect([...useAppStore.getState().claimedLeadIds]).toEqual([1, 2, 3]);
    expect([...useAppStore.getState().selectedLeadIds]).toEqual([4, 5]);
  });

  it("shows the claims left today and this month before claiming, and when the selection is more", async () => {
    await twelveSelected(claimEach, {
      get_dashboard_stats: { total_claimed: 6, claimed_today: 6, daily_limit: 10, claimed_this_month: 6, monthly_limit: null },
    });
    fireEvent.click(claimSelected());
    await flush();
    const room = within(dialog().getByLabelText("Claims left"));
    expect(room.getByText(/^Left today:/)).toHaveTextContent("Left today: 4 of 10");
    expect(room.getByText(/^Left this month:/)).toHaveTextContent("Left this month: unlimited");
    expect(room.getByText("Only 4 of the 12 selected leads can be claimed now.")).toBeInTheDocument();
  });

  it("cannot be closed or started twice while it runs; closing afterwards clears it", async () => {
    const first = deferred<unknown>();
    const app = await twelveSelected(() => first.promise);
    fireEvent.click(claimSelected());
    fireEvent.click(dialog().getByRole("button", { name: "Claim Leads" }));
    await flush();
    expect(dialog().getByRole("progressbar")).toHaveAttribute("aria-valuenow", "0");

    fireEvent.keyDown(window, { key: "Escape" });
    fireEvent.mouseDown(document.querySelector(".bg-black\\/50")!);
    fireEvent.keyDown(document.body, { key: "e", ctrlKey: true });
    expect(screen.getByText("Claiming Leads")).toBeInTheDocument();
    expect(dialog().queryByRole("button")).toBeNull();
    expect(app.callsOf("claim_leads")).toHaveLength(1);

    await act(async () => first.reject("Monthly lead claim limit reached (50/50). Upgrade your plan for more."));
    await flush();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();

    // Opening again starts from the confirmation, without the old error.
    fireEvent.click(claimSelected());
    expect(dialog().getByText("Claim Leads", { selector: "h2" })).toBeInTheDocument();
    expect(screen.queryByText(/Monthly lead claim limit/)).toBeNull();
    fireEvent.click(dialog().getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("the percentage follows the batches", async () => {
    const answers: ReturnType<typeof deferred<unknown>>[] = [];
    await twelveSelected(() => {
      const answer = deferred<unknown>();
      answers.push(answer);
      return answer.promise;
    });
    fireEvent.click(claimSelected());
    fireEvent.click(dialog().getByRole("button", { name: "Claim Leads" }));
    await flush();
    await act(async () => answers[0].resolve([]));
    await settle();
    expect(dialog().getByText("42%")).toBeInTheDocument();
    expect(dialog().getByRole("progressbar")).toHaveAttribute("aria-valuenow", "42");
  });
});

it("Claim Selected is disabled without a selection", async () => {
  await openExplorer();
  expect(claimSelected()).toBeDisabled();
  fireEvent.keyDown(document.body, { key: "e", ctrlKey: true });
  expect(screen.queryByRole("dialog")).toBeNull();
});
