import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { BatchProgress, BulkEnrichmentResult, BulkValidationResult } from "../../src/api/types";
import { ENRICHMENT_PROVIDER_KEY } from "../../src/store/storedSettings";
import { useAppStore } from "../../src/store/appStore";
import { deferred, rejectWith, type Answers } from "../support/renderApp";
import { flush, openClaimed, pagedClaims, rowOf } from "./claimedApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const button = (name: string | RegExp) => screen.getByRole("button", { name });
const dialog = () => within(screen.getByRole("dialog"));
const progressOf = (fields: Partial<BatchProgress>): BatchProgress => ({
  total: 3,
  completed: 0,
  successful: 0,
  failed: 0,
  skipped: 0,
  retried: 0,
  rate_limited: false,
  ...fields,
});

async function withSelection(count: number, answers: Answers = {}, picked = [3, 1, 2].slice(0, count)) {
  const app = await openClaimed({ get_claimed_leads: pagedClaims(3), ...answers });
  for (const n of picked) fireEvent.click(within(rowOf(n)).getByRole("checkbox"));
  await flush();
  return app;
}

const enrichAnswer = (fields: Partial<BulkEnrichmentResult> = {}): BulkEnrichmentResult => ({
  total: 3,
  successful: 2,
  failed: 1,
  results: [],
  ...fields,
});

describe("batch enrichment", () => {
  it.each([
    [1, "Enrich 1 selected lead with contact information. Already-enriched leads will be skipped automatically."],
    [2, "Enrich 2 selected leads with contact information. Already-enriched leads will be skipped automatically."],
  ])("describes a selection of %i in the singular or the plural", async (count, text) => {
    await withSelection(count);
    fireEvent.click(button("Enrich Selected"));
    expect(screen.getByRole("dialog", { name: "Enrich Selected Leads" })).toHaveAccessibleDescription(text);
    expect(dialog().getByRole("checkbox", { name: /Also CASS-Certify addresses after enrichment/ })).not.toBeChecked();
  });

  it("is disabled without a selection", async () => {
    await openClaimed();
    expect(button("Enrich Selected")).toBeDisabled();
    expect(button("Validate Addresses")).toBeDisabled();
    expect(button("Export CSV")).toBeDisabled();
  });

  it("sends every selected id in selection order with the stored provider, follows the events and shows the tiles", async () => {
    const answer = deferred<BulkEnrichmentResult>();
    const app = await withSelection(3, { enrich_leads_parallel: () => answer.promise });
    // As the Settings page stores it.
    useAppStore.getState().setEnrichmentProvider("peopledata");
    expect(localStorage.getItem(ENRICHMENT_PROVIDER_KEY)).toBe("peopledata");
    fireEvent.click(button("Enrich Selected"));
    fireEvent.click(dialog().getByRole("button", { name: "Enrich Leads" }));
    await flush();
    expect(app.callsOf("enrich_leads_parallel").map((c) => c.args)).toEqual([{ claimedLeadIds: ["c-3", "c-1", "c-2"], provider: "peopledata" }]);
    // Before the first event the local counters stand in.
    expect(dialog().getByText("0 of 3 leads processed")).toBeInTheDocument();
    expect(dialog().getByText("0%")).toBeInTheDocument();
    expect(dialog().getByRole("button", { name: "Enriching..." })).toBeDisabled();

    act(() => app.bridge.emit("enrichment:progress", progressOf({ completed: 1, successful: 1 })));
    expect(dialog().getByText("1 of 3 leads processed")).toBeInTheDocument();
    expect(dialog().getByText("33%")).toBeInTheDocument();
    expect(dialog().getByText("1 successful · 0 failed")).toBeInTheDocument();

    act(() => app.bridge.emit("enrichment:progress", progressOf({ completed: 2, successful: 1, failed: 1, skipped: 1, retried: 2, rate_limited: true })));
    expect(dialog().getByRole("status")).toHaveTextContent("Enriching leads (rate limited, retrying...)");
    expect(dialog().getByText("1 successful · 1 failed · 1 skipped · 2 retried")).toBeInTheDocument();
    act(() => app.bridge.emit("enrichment:progress", progressOf({ completed: 3, successful: 2, failed: 1 })));
    expect(dialog().getByRole("status")).toHaveTextContent(/^Enriching leads\.\.\.$/);
    // A rate-limited event alone sets the note.
    act(() => app.bridge.emit("enrichment:rate-limited", 1));
    expect(dialog().getByRole("status")).toHaveTextContent("Enriching leads (rate limited, retrying...)");

    // Neither Escape nor a press beside the dialog closes it while it runs.
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.getByRole("dialog")).toBeInTheDocument();

    const invalidated = vi.spyOn(app.client, "invalidateQueries");
    await act(async () => answer.resolve(enrichAnswer({ total: 3, successful: 2, failed: 1 })));
    await flush();
    expect(dialog().getByText("Enrichment complete!")).toBeInTheDocument();
    const tiles = Object.fromEntries(dialog().getAllByRole("definition").map((dd) => [dd.previousElementSibling!.textContent, dd.textContent]));
    expect(tiles).toEqual({ Total: "3", Successful: "2", "Not Found": "0", Failed: "1", Skipped: "0" });
    expect(invalidated.mock.calls.map((c) => c[0]?.queryKey)).toEqual(expect.arrayContaining([["claimed-leads"], ["dashboard-stats"]]));
    expect(app.bridge.listenerCount("enrichment:progress")).toBe(0);
    expect(screen.queryByText(/selected$/)).toBeNull();
    expect(app.callsOf("validate_addresses_parallel")).toEqual([]);
  });

  it("ignores events outside its run", async () => {
    const app = await withSelection(2, { enrich_leads_parallel: enrichAnswer({ total: 2 }) });
    act(() => app.bridge.emit("enrichment:progress", progressOf({ completed: 2 })));
    expect(app.bridge.listenerCount("enrichment:progress")).toBe(0);
    fireEvent.click(button("Enrich Selected"));
    expect(dialog().queryByText(/leads processed/)).toBeNull();
  });

  it("with also-validate validates the same ids after a success and follows the validation events", async () => {
    const validation = deferred<BulkValidationResult>();
    const app = await withSelection(3, {
      enrich_leads_parallel: enrichAnswer(),
      validate_addresses_parallel: () => validation.promise,
    });
    fireEvent.click(button("Enrich Selected"));
    fireEvent.click(dialog().getByRole("checkbox", { name: /Also CASS-Certify/ }));
    fireEvent.click(dialog().getByRole("button", { name: "Enrich Leads" }));
    await flush();
    expect(app.callsOf("validate_addresses_parallel").map((c) => c.args)).toEqual([{ claimedLeadIds: ["c-3", "c-1", "c-2"] }]);
    expect(dialog().getByRole("status")).toHaveTextContent("Enrichment complete! Now validating addresses...");
    expect(dialog().getByText("CASS-Certifying addresses...")).toBeInTheDocument();
    expect(dialog().getByText("0 of 0 addresses")).toBeInTheDocument();
    expect(dialog().getByRole("button", { name: "Validating..." })).toBeDisabled();
    // The page's button says what runs.
    expect(screen.getAllByRole("button", { name: "Validating..." })).toHaveLength(2);

    act(() => app.bridge.emit("validation:progress", progressOf({ total: 2, completed: 1, successful: 1, rate_limited: true })));
    expect(dialog().getByRole("status")).toHaveTextContent("Enrichment complete! Now validating addresses... (rate limited, retrying...)");
    expect(dialog().getByText("1 of 2 addresses")).toBeInTheDocument();
    expect(dialog().getByText("50%")).toBeInTheDocument();
    expect(dialog().getByText("1 deliverable · 0 undeliverable")).toBeInTheDocument();

    await act(async () => validation.resolve({ total: 2, successful: 2, failed: 0, deliverable: 2, undeliverable: 0, results: [] }));
    await flush();
    expect(dialog().getByText("Enrichment & validation complete!")).toBeInTheDocument();
    // The enrichment's tiles, then the validation's.
    expect(dialog().getAllByRole("definition").map((dd) => dd.textContent)).toEqual(["3", "2", "0", "1", "0", "2", "0", "0", "0"]);
    expect(app.bridge.listenerCount("validation:progress")).toBe(0);
  });

  it("with also-validate but no success skips the validation", async () => {
    const app = await withSelection(2, { enrich_leads_parallel: enrichAnswer({ total: 2, successful: 0, failed: 2 }) });
    fireEvent.click(button("Enrich Selected"));
    fireEvent.click(dialog().getByRole("checkbox", { name: /Also CASS-Certify/ }));
    fireEvent.click(dialog().getByRole("button", { name: "Enrich Leads" }));
    await flush();
    expect(app.callsOf("validate_addresses_parallel")).toEqual([]);
    expect(dialog().getByText("No leads were enriched")).toBeInTheDocument();
  });

  it("a summary adds up to the leads asked, says why leads fell short, and is no success when none was found", async () => {
    const items = [
      ...["c-1", "c-2"].map((id) => ({ claimed_lead_id: id, success: true, message: null, status: "found" })),
      { claimed_lead_id: "c-3", success: true, message: "Found, but without a street address", status: "found" },
      { claimed_lead_id: "c-4", success: false, message: "No matching person found", status: "not_found" },
      { claimed_lead_id: "c-5", success: false, message: "The enrichment service answered HTTP 503", status: "failed" },
      ...["c-6", "c-7"].map((id) => ({ claimed_lead_id: id, success: false, message: "Already enriched", status: "skipped" })),
    ];
    const app = await withSelection(3, {
      enrich_leads_parallel: { total: 7, successful: 3, not_found: 1, failed: 1, skipped: 2, results: items },
    });
    fireEvent.click(button("Enrich Selected"));
    fireEvent.click(dialog().getByRole("button", { name: "Enrich Leads" }));
    await flush();
    const tiles = () => Object.fromEntries(dialog().getAllByRole("definition").map((dd) => [dd.previousElementSibling!.textContent, dd.textContent]));
    expect(dialog().getByRole("status")).toHaveTextContent("Enrichment complete!");
    expect(tiles()).toEqual({ Total: "7", Successful: "3", "Not Found": "1", Failed: "1", Skipped: "2" });
    expect(within(dialog().getByRole("list", { name: "Reasons" })).getAllByRole("listitem").map((li) => li.textContent)).toEqual([
      "Found, but without a street address: 1",
      "No matching person found: 1",
      "The enrichment service answered HTTP 503: 1",
      "Already enriched: 2",
    ]);
    fireEvent.click(dialog().getByRole("button", { name: "Close" }));

    // Validating leads none of which has a street: no green success, and the reason shows.
    for (const n of [1, 2]) fireEvent.click(within(rowOf(n)).getByRole("checkbox"));
    app.answer("validate_addresses_parallel", {
      total: 2,
      successful: 0,
      failed: 2,
      deliverable: 0,
      undeliverable: 0,
      results: ["c-1", "c-2"].map((id) => ({ claimed_lead_id: id, success: false, deliverable: false, status: "skipped", message: "No street address available" })),
    });
    fireEvent.click(button("Validate Addresses"));
    fireEvent.click(dialog().getByRole("button", { name: "Validate Addresses" }));
    await flush();
    expect(dialog().getByRole("status")).toHaveTextContent("No addresses were validated");
    expect(dialog().queryByText("Validation complete!")).toBeNull();
    expect(tiles()).toEqual({ Total: "2", Deliverable: "0", Suspect: "0", Undeliverable: "0", Failed: "0", Skipped: "2" });
    expect(within(dialog().getByRole("list", { name: "Reasons" })).getByRole("listitem")).toHaveTextContent("No street address available: 2");
  });

  it("shows a rejection as it comes, keeps the selection, and resets on Close", async () => {
    const app = await withSelection(2, {
      enrich_leads_parallel: rejectWith("Enrichment quota exhausted. Daily: 10/10, Monthly: 40/50"),
    });
    fireEvent.click(button("Enrich Selected"));
    fireEvent.click(dialog().getByRole("checkbox", { name: /Also CASS-Certify/ }));
    fireEvent.click(dialog().getByRole("button", { name: "Enrich Leads" }));
    await flush();
    expect(dialog().getByRole("alert")).toHaveTextContent("Enrichment quota exhausted. Daily: 10/10, Monthly: 40/50");
    expect(screen.getByText("2 selected")).toBeInTheDocument();
    expect(app.bridge.listenerCount("enrichment:progress")).toBe(0);
    fireEvent.click(dialog().getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(button("Enrich Selected"));
    expect(dialog().getByRole("checkbox", { name: /Also CASS-Certify/ })).not.toBeChecked();

    app.answer("enrich_leads_parallel", rejectWith(""));
    fireEvent.click(dialog().getByRole("button", { name: "Enrich Leads" }));
    await flush();
    expect(dialog().getByRole("alert")).toHaveTextContent(/^Enrichment failed$/);
  });

  it("Escape only hides the confirmation and keeps the also-validate choice for the next opening", async () => {
    await withSelection(1);
    fireEvent.click(button("Enrich Selected"));
    fireEvent.click(dialog().getByRole("checkbox", { name: /Also CASS-Certify/ }));
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(button("Enrich Selected"));
    expect(dialog().getByRole("checkbox", { name: /Also CASS-Certify/ })).toBeChecked();
    fireEvent.click(dialog().getByRole("button", { name: "Cancel" }));
    fireEvent.click(button("Enrich Selected"));
    expect(dialog().getByRole("checkbox", { name: /Also CASS-Certify/ })).not.toBeChecked();
  });

  it("a run of thousands shows its count and an estimate of the time left", async () => {
    const answer = deferred<BulkEnrichmentResult>();
    const app = await withSelection(1, { enrich_leads_parallel: () => answer.promise });
    fireEvent.click(button("Enrich Selected"));
    fireEvent.click(dialog().getByRole("button", { name: "Enrich Leads" }));
    await flush();
    act(() => app.bridge.emit("enrichment:progress", progressOf({ total: 5000, completed: 0 })));
    expect(screen.queryByTestId("time-left")).toBeNull();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(60_000);
    });
    act(() => app.bridge.emit("enrichment:progress", progressOf({ total: 5000, completed: 1000, successful: 1000 })));
    expect(dialog().getByText("1,000 of 5,000 leads processed")).toBeInTheDocument();
    expect(dialog().getByRole("progressbar")).toHaveAttribute("aria-valuenow", "1000");
    expect(screen.getByTestId("time-left")).toHaveTextContent("About 4 minutes left");
  });
});

describe("batch validation", () => {
  it.each([
    [1, "Validate 1 selected lead. Non-enriched and already-validated leads will be handled automatically."],
    [2, "Validate 2 selected leads. Non-enriched and already-validated leads will be handled automatically."],
  ])("describes a selection of %i", async (count, text) => {
    await withSelection(count);
    fireEvent.click(button("Validate Addresses"));
    expect(screen.getByRole("dialog", { name: /Validate Addresses/ })).toHaveAccessibleDescription(text);
  });

  it("counts the answer's items by status into the five tiles", async () => {
    const answer = deferred<BulkValidationResult>();
    const app = await withSelection(3, { validate_addresses_parallel: () => answer.promise });
    fireEvent.click(button("Validate Addresses"));
    fireEvent.click(dialog().getByRole("button", { name: "Validate Addresses" }));
    await flush();
    expect(app.callsOf("validate_addresses_parallel").map((c) => c.args)).toEqual([{ claimedLeadIds: ["c-3", "c-1", "c-2"] }]);
    expect(dialog().getByText("0 of 3 addresses processed")).toBeInTheDocument();
    act(() => app.bridge.emit("validation:progress", progressOf({ total: 4, completed: 2, successful: 1, failed: 1 })));
    expect(dialog().getByText("2 of 4 addresses processed")).toBeInTheDocument();
    expect(dialog().getByText("1 deliverable · 1 undeliverable")).toBeInTheDocument();
    await act(async () =>
      answer.resolve({
        total: 4,
        successful: 3,
        failed: 1,
        deliverable: 2,
        undeliverable: 1,
        results: [
          { claimed_lead_id: "c-1", success: true, deliverable: true, status: "deliverable" },
          { claimed_lead_id: "c-2", success: true, deliverable: true, status: "deliverable_needs_unit" },
          { claimed_lead_id: "c-3", success: true, deliverable: false, status: "undeliverable" },
          { claimed_lead_id: "c-4", success: false, status: "error" },
        ],
      }),
    );
    await flush();
    expect(dialog().getByText("Validation complete!")).toBeInTheDocument();
    const tiles = Object.fromEntries(dialog().getAllByRole("definition").map((dd) => [dd.previousElementSibling!.textContent, dd.textContent]));
    expect(tiles).toEqual({ Total: "4", Deliverable: "1", Suspect: "1", Undeliverable: "1", Failed: "1", Skipped: "0" });
  });

  it("without items counts the answer's successes as deliverable; a rejection shows its text or the fallback", async () => {
    const app = await withSelection(2, {
      validate_addresses_parallel: { total: 2, successful: 2, failed: 0, deliverable: 2, undeliverable: 0, results: [] },
    });
    fireEvent.click(button("Validate Addresses"));
    fireEvent.click(dialog().getByRole("button", { name: "Validate Addresses" }));
    await flush();
    expect(dialog().getAllByRole("definition").map((dd) => dd.textContent)).toEqual(["2", "2", "0", "0", "0", "0"]);
    fireEvent.click(dialog().getByRole("button", { name: "Close" }));

    for (const n of [1, 2]) fireEvent.click(within(rowOf(n)).getByRole("checkbox"));
    app.answer("validate_addresses_parallel", rejectWith(""));
    fireEvent.click(button("Validate Addresses"));
    fireEvent.click(dialog().getByRole("button", { name: "Validate Addresses" }));
    await flush();
    expect(dialog().getByRole("alert")).toHaveTextContent(/^Validation failed$/);
    expect(screen.getByText("2 selected")).toBeInTheDocument();
  });
});
