import { fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAppStore } from "../../src/store/appStore";
import { ENRICHMENT_PROVIDER_KEY, loadEnrichmentProvider } from "../../src/store/storedSettings";
import { rejectWith, type Answers } from "../support/renderApp";
import { claimedLead, flush, openClaimed, rowOf } from "./claimedApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const panel = () => within(screen.getByRole("complementary", { name: "Claimed lead details" }));
const card = (title: string) => within(panel().getByRole("heading", { name: title }).closest("section")!);

const ENRICHED_LEAD = { defendant_street: "12 Oak St", defendant_city: "York", defendant_state: "PA", defendant_zip: "17401" };

async function openPanel(answers: Answers, enriched = false) {
  const row = enriched ? claimedLead(1, { enriched: true }, ENRICHED_LEAD) : claimedLead(1);
  const app = await openClaimed({
    get_claimed_leads: [row],
    get_claimed_lead_details: { ...row, charges: [], events: [] },
    ...answers,
  });
  fireEvent.click(rowOf(1).cells[3]);
  await flush();
  const detailsBefore = app.callsOf("get_claimed_lead_details").length;
  return { ...app, detailsCalls: () => app.callsOf("get_claimed_lead_details").length - detailsBefore };
}

describe("single enrichment", () => {
  it.each([
    ["No match found in Whitepages", "No match found"],
    ["Person not found from WHITEPAGES database", "Person not found  database"],
    ["Whitepages", "No matching person found"],
    [null, "No matching person found"],
  ])("an unsuccessful answer %j shows %j, then refreshes the details", async (message, shown) => {
    const app = await openPanel({ enrich_lead: { success: false, message } });
    fireEvent.click(card("Enriched Address").getByRole("button", { name: "Enrich Lead" }));
    await flush();
    expect(card("Enriched Address").getByText(shown, { normalizer: (t) => t })).toBeInTheDocument();
    expect(app.detailsCalls()).toBeGreaterThan(0);
  });

  it("sends the claimed-lead id and the stored provider, an unknown stored value as whitepages", async () => {
    localStorage.setItem(ENRICHMENT_PROVIDER_KEY, "acme-search");
    const app = await openPanel({ enrich_lead: { success: true } });
    useAppStore.setState({ enrichmentProvider: loadEnrichmentProvider() });
    fireEvent.click(card("Enriched Address").getByRole("button", { name: "Enrich Lead" }));
    await flush();
    expect(app.callsOf("enrich_lead").map((c) => c.args)).toEqual([{ claimedLeadId: "c-1", provider: "whitepages" }]);
    expect(app.detailsCalls()).toBeGreaterThan(0);
  });

  it("shows Enriching... while the call runs", async () => {
    let finish!: (value: unknown) => void;
    await openPanel({ enrich_lead: () => new Promise((resolve) => (finish = resolve)) });
    fireEvent.click(card("Enriched Address").getByRole("button", { name: "Enrich Lead" }));
    await flush();
    expect(card("Enriched Address").getByRole("button", { name: "Enriching..." })).toBeDisabled();
    finish({ success: true });
    await flush();
    expect(card("Enriched Address").getByRole("button", { name: "Enrich Lead" })).toBeEnabled();
  });

  it("a limit rejection opens the plan-limit dialog; another shows the generic text", async () => {
    const limit = "Daily enrichment limit reached (10/10). Limit resets at midnight UTC.";
    const app = await openPanel({ enrich_lead: rejectWith(limit) });
    fireEvent.click(card("Enriched Address").getByRole("button", { name: "Enrich Lead" }));
    await flush();
    const dialog = screen.getByRole("dialog", { name: "Enrichment Limit Reached" });
    expect(dialog).toHaveAccessibleDescription(limit);
    expect(within(dialog).getByText("To enrich more leads, you can:")).toBeInTheDocument();
    expect(within(dialog).getByText("Wait for your daily limit to reset at midnight UTC")).toBeInTheDocument();
    fireEvent.click(within(dialog).getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("dialog")).toBeNull();

    app.answer("enrich_lead", rejectWith("ENRICHMENT_API_URL not configured"));
    fireEvent.click(card("Enriched Address").getByRole("button", { name: "Enrich Lead" }));
    await flush();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(card("Enriched Address").getByText("Enrichment failed. Please try again later.")).toBeInTheDocument();
  });
});

describe("single validation", () => {
  it("a limit rejection opens the validation dialog; another shows its own text", async () => {
    const limit = "Daily validation limit reached (10/10). Limit resets at midnight UTC.";
    const app = await openPanel({ validate_address: rejectWith(limit) }, true);
    fireEvent.click(card("Validated Address").getByRole("button", { name: "Validate Address" }));
    await flush();
    const dialog = screen.getByRole("dialog", { name: "Validation Limit Reached" });
    expect(dialog).toHaveAccessibleDescription(limit);
    expect(within(dialog).getByText("To validate more leads, you can:")).toBeInTheDocument();
    fireEvent.click(within(dialog).getByRole("button", { name: "Close" }));

    app.answer("validate_address", rejectWith("Claimed lead not found"));
    fireEvent.click(card("Validated Address").getByRole("button", { name: "Validate Address" }));
    await flush();
    expect(card("Validated Address").getByText("Claimed lead not found")).toBeInTheDocument();
    app.answer("validate_address", rejectWith(""));
    fireEvent.click(card("Validated Address").getByRole("button", { name: "Validate Address" }));
    await flush();
    expect(card("Validated Address").getByText("Validation failed. Please try again later.")).toBeInTheDocument();
  });

  it("an unsuccessful answer shows its message or the fallback and refreshes the details", async () => {
    const app = await openPanel({ validate_address: { success: false, message: "No ZIP code available for validation" } }, true);
    fireEvent.click(card("Validated Address").getByRole("button", { name: "Validate Address" }));
    await flush();
    expect(app.callsOf("validate_address").map((c) => c.args)).toEqual([{ claimedLeadId: "c-1" }]);
    expect(card("Validated Address").getByText("No ZIP code available for validation")).toBeInTheDocument();
    expect(app.detailsCalls()).toBeGreaterThan(0);
    app.answer("validate_address", { success: false });
    fireEvent.click(card("Validated Address").getByRole("button", { name: "Validate Address" }));
    await flush();
    expect(card("Validated Address").getByText("Validation failed")).toBeInTheDocument();
  });
});
