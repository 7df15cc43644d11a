import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ClaimedLeadDetails } from "../../src/api/types";
import { deferred, rejectWith, settle, type Answers } from "../support/renderApp";
import { claimedLead, flush, openClaimed, rowOf } from "./claimedApp";

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "log").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
});

const panel = () => within(screen.getByRole("complementary", { name: "Claimed lead details" }));
const flagSwitch = (name: string) => panel().getByRole("switch", { name });

async function openDetail(details: Partial<ClaimedLeadDetails> | ((args: Record<string, unknown>) => unknown), answers: Answers = {}) {
  const row = claimedLead(1, { notes: "Called once", mailed: true });
  const app = await openClaimed({
    get_claimed_leads: [row],
    get_claimed_lead_details: typeof details === "function" ? details : { ...row, charges: [], events: [], ...details },
    ...answers,
  });
  fireEvent.click(rowOf(1).cells[3]);
  await flush();
  return app;
}

describe("cards", () => {
  it("shows the enriched contact, the validated address with its warning, and the first three charges and events", async () => {
    const lead = {
      ...claimedLead(1).lead!,
      defendant_street: "123 ne 1st st apt 4",
      defendant_city: "PHILADELPHIA",
      defendant_state: "pa",
      defendant_zip: "19103-1234",
      defendant_phone: "215-555-0100",
      defendant_email: "first1@example.com",
      defendant_docket_city: "Pittsburgh",
      defendant_docket_state: "PA",
      defendant_address_validated: true,
      defendant_address_deliverable: false,
      defendant_address_deliverability_status: "undeliverable",
      defendant_validated_street: "123 NE 1ST ST APT 4",
      defendant_validated_city: "PHILADELPHIA",
      defendant_validated_state: "PA",
      defendant_validated_zip: "19103",
      defendant_validated_zip4: "1234",
      dob: "1990-04-01",
    };
    await openDetail({
      enriched: true,
      validated: true,
      lead,
      charges: [
        { description: "Theft", statute: "18 § 3921", grade: "M1" },
        { description: "", statute: "18 § 3502", grade: null },
        { description: null, statute: null, grade: null },
        { description: "D", statute: null, grade: null },
        { description: "E", statute: null, grade: null },
      ],
      events: [{ event_type: "Preliminary Hearing", event_date: "2026-04-02", event_time: "9:00 AM" }, { event_type: "", event_date: "2026-05-02", event_time: null }],
    });
    expect(panel().getByText("Enriched", { selector: ".badge" })).toBeInTheDocument();
    expect(panel().getByText("Available")).toBeInTheDocument();
    expect(panel().getByText(/^123 NE 1st St APT 4\s*Philadelphia, PA, 19103$/)).toBeInTheDocument();
    expect(panel().getByText("Pittsburgh, PA")).toBeInTheDocument();
    expect(panel().getAllByRole("link", { name: "215-555-0100" })[0]).toHaveAttribute("href", "tel:215-555-0100");
    expect(panel().getByText("Undeliverable")).toBeInTheDocument();
    expect(panel().getByText(/PHILADELPHIA, PA, 19103-1234$/)).toBeInTheDocument();
    expect(panel().getByText("⚠️ This address cannot receive mail. Consider verifying the address before mailing.")).toBeInTheDocument();
    // In the form of every other date of the interface.
    expect(panel().getByText("Apr 1, 1990")).toBeInTheDocument();
    expect(panel().getByText("Charges (5)")).toBeInTheDocument();
    expect(panel().getByText("Grade: M1")).toBeInTheDocument();
    expect(panel().getByText("18 § 3502")).toBeInTheDocument();
    expect(panel().getByText("Unknown Charge")).toBeInTheDocument();
    expect(panel().queryByText("D")).toBeNull();
    expect(panel().getByText("+2 more charges")).toBeInTheDocument();
    expect(panel().getByText("Apr 2, 2026 at 9:00 AM")).toBeInTheDocument();
    expect(panel().getByText("Event")).toBeInTheDocument();
  });

  it("enriched without any contact field reads Not Found and has no validated card", async () => {
    await openDetail({ enriched: true });
    expect(panel().getAllByText("Not Found")).toHaveLength(2);
    expect(panel().getByText("No address data found for this defendant.")).toBeInTheDocument();
    expect(panel().queryByText("Validated Address")).toBeNull();
  });

  it("shows skeletons while the details load and the failure text when they fail, keeping the header", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    await openDetail(rejectWith("Record not found"));
    expect(panel().getByRole("heading", { name: "MJ-05201-CR-0000001-2026" })).toBeInTheDocument();
    expect(panel().getAllByText("", { selector: ".animate-pulse" })).toHaveLength(3);
    for (let round = 0; round < 4; round++) await settle(4000);
    expect(panel().getByText("Failed to load lead details")).toBeInTheDocument();
    expect(panel().getByText("Not Enriched")).toBeInTheDocument();
    expect(panel().queryByText("Notes")).toBeNull();
  });
});

describe("notes", () => {
  it("saves the typed notes, hides the button and invalidates the list and the details; empty text is sent as null", async () => {
    const app = await openDetail({}, { update_claimed_lead_notes: null });
    const notes = panel().getByRole("textbox", { name: "Notes" });
    expect(notes).toHaveValue("Called once");
    expect(panel().queryByRole("button", { name: "Save Notes" })).toBeNull();
    const listCalls = app.listCalls().length;
    const detailCalls = app.callsOf("get_claimed_lead_details").length;

    fireEvent.change(notes, { target: { value: "Left a voicemail" } });
    fireEvent.click(panel().getByRole("button", { name: "Save Notes" }));
    await flush();
    expect(app.callsOf("update_claimed_lead_notes")[0].args).toEqual({ claimedLeadId: "c-1", notes: "Left a voicemail" });
    expect(panel().queryByRole("button", { name: "Save Notes" })).toBeNull();
    expect(app.listCalls().length).toBeGreaterThan(listCalls);
    expect(app.callsOf("get_claimed_lead_details").length).toBeGreaterThan(detailCalls);

    fireEvent.change(notes, { target: { value: "" } });
    fireEvent.click(panel().getByRole("button", { name: "Save Notes" }));
    await flush();
    expect(app.callsOf("update_claimed_lead_notes")[1].args).toEqual({ claimedLeadId: "c-1", notes: null });
  });

  it("a failed save keeps the text and the button", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    await openDetail({}, { update_claimed_lead_notes: rejectWith("Database error: boom") });
    fireEvent.change(panel().getByRole("textbox", { name: "Notes" }), { target: { value: "Draft" } });
    fireEvent.click(panel().getByRole("button", { name: "Save Notes" }));
    await flush();
    expect(panel().getByRole("textbox", { name: "Notes" })).toHaveValue("Draft");
    expect(panel().getByRole("button", { name: "Save Notes" })).toBeEnabled();
  });

  it("typed notes survive a background session refresh", async () => {
    const app = await openDetail({});
    fireEvent.change(panel().getByRole("textbox", { name: "Notes" }), { target: { value: "Half-written" } });
    app.emit("auth:session-refreshed");
    await flush();
    expect(screen.queryByText("Loading...")).toBeNull();
    expect(panel().getByRole("textbox", { name: "Notes" })).toHaveValue("Half-written");
  });
});

describe("switches", () => {
  it("shows the new value at once, disables the switch while it saves, and sends the flag command", async () => {
    const saved = deferred<null>();
    const app = await openDetail({}, { set_claimed_lead_texted: () => saved.promise });
    expect(flagSwitch("Mailed")).toHaveAttribute("aria-checked", "true");
    expect(flagSwitch("Hired")).toHaveAttribute("aria-checked", "false");
    fireEvent.click(flagSwitch("Texted"));
    expect(flagSwitch("Texted")).toHaveAttribute("aria-checked", "true");
    expect(flagSwitch("Texted")).toBeDisabled();
    expect(app.callsOf("set_claimed_lead_texted")[0].args).toEqual({ claimedLeadId: "c-1", value: true });
    const detailCalls = app.callsOf("get_claimed_lead_details").length;
    await act(async () => saved.resolve(null));
    await flush();
    expect(flagSwitch("Texted")).toBeEnabled();
    expect(flagSwitch("Texted")).toHaveAttribute("aria-checked", "true");
    expect(app.callsOf("get_claimed_lead_details").length).toBeGreaterThan(detailCalls);
  });

  it("a failed Hired switch flips back", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const app = await openDetail({}, { set_claimed_lead_hired: rejectWith("Database error: boom") });
    fireEvent.click(flagSwitch("Hired"));
    await flush();
    expect(app.callsOf("set_claimed_lead_hired")[0].args).toEqual({ claimedLeadId: "c-1", value: true });
    expect(flagSwitch("Hired")).toHaveAttribute("aria-checked", "false");
    expect(flagSwitch("Hired")).toBeEnabled();
  });
});
