import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Lead } from "../../src/api/types";
import { useAppStore } from "../../src/store/appStore";
import { deferred, rejectWith, settle } from "../support/renderApp";
import { flush, lead, openExplorer } from "./explorerApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const CRIMINAL: Lead = lead(41, {
  case_caption: "Commonwealth v. Reyes",
  court_office: "MDJ-05-2-01",
  otn: "X 123456-7",
  township: "Penn Hills",
  arresting_agency: "State Police",
  docket_sheet_url: "https://records.example/docket/41",
  court_summary_url: "https://records.example/summary/41",
  defendant_first_name: "Ana",
  defendant_middle_name: "M",
  defendant_last_name: "Reyes",
  defendant_suffix: "Jr",
  dob: "01/02/1990",
  plaintiff_first_name: "Commonwealth of Pennsylvania",
  plaintiff_is_organization: true,
  defendant_attorney_firm: "Public Defender",
  next_hearing_date: "2026-04-09",
  next_hearing_type: "Preliminary Hearing",
  claim_amount: 0,
});

const CIVIL: Lead = lead(42, {
  case_type: "Civil",
  claim_amount: 123450,
  court_summary_url: "https://records.example/summary/42",
  defendant_first_name: "",
  defendant_last_name: null,
  defendant_suffix: "Sr",
  defendant_phone: "412-555-0100",
  defendant_email: "pat@example.com",
});

async function openLead(item: Lead, answers: Record<string, unknown> = {}) {
  const app = await openExplorer({
    get_leads: { leads: [item], total: 1, limit: 25, offset: 0 },
    get_lead_charges: [],
    get_lead_events: [],
    get_docket_entries: [],
    "plugin:opener|open_url": null,
    ...answers,
  });
  fireEvent.click(screen.getByText(item.docket_number));
  await flush();
  return { ...app, panel: within(screen.getByRole("complementary", { name: "Lead details" })) };
}

const row = (panel: ReturnType<typeof within>, label: string) =>
  panel.getByText(label, { selector: "span" }).nextElementSibling?.textContent;

describe("detail panel", () => {
  it("fetches charges, events and docket entries at once and counts them on the tabs", async () => {
    const { panel, callsOf } = await openLead(CRIMINAL, {
      get_lead_charges: [
        { id: 1, description: "Burglary", grade: "F1", statute: "18 § 3502", is_lead_charge: true },
        { id: 2, description: "Theft", grade: "m2", disposition: "Guilty Plea", disposition_date: "2026-03-01" },
      ],
      get_lead_events: [{ id: 1, event_type: "Preliminary Hearing", event_date: "2026-04-09", location: "Room 2" }],
    });
    for (const cmd of ["get_lead_charges", "get_lead_events", "get_docket_entries"]) {
      expect(callsOf(cmd).map((call) => call.args)).toEqual([{ leadId: 41 }]);
    }
    expect(panel.getAllByRole("tab").map((tab) => tab.textContent)).toEqual(["Info", "Charges (2)", "Events (1)", "Docket"]);

    fireEvent.click(panel.getByRole("tab", { name: "Charges (2)" }));
    expect(panel.getByText("F1")).toHaveClass("bg-red-100");
    expect(panel.getByText("m2")).toHaveClass("bg-orange-100");
    expect(panel.getByText("Guilty Plea (Mar 1, 2026)")).toBeInTheDocument();
    fireEvent.click(panel.getByRole("tab", { name: "Docket" }));
    expect(panel.getByText("No docket entries found")).toBeInTheDocument();
  });

  it("shows the case, parties and next event of a criminal lead", async () => {
    const { panel, callsOf } = await openLead(CRIMINAL);
    expect(row(panel, "Caption")).toBe("Commonwealth v. Reyes");
    expect(row(panel, "Filing Date")).toBe("Mar 2, 2026");
    expect(row(panel, "OTN")).toBe("X 123456-7");
    expect(panel.queryByText("Claim Amount")).toBeNull();
    expect(panel.queryByText("Complaint #")).toBeNull();
    expect(panel.getByText("Penn Hills")).toBeInTheDocument();
    expect(row(panel, "Name")).toBe("Ana M Reyes Jr");
    expect(row(panel, "DOB")).toBe("Jan 2, 1990");
    expect(row(panel, "Organization")).toBe("Commonwealth of Pennsylvania");
    expect(panel.getByText("Defense Attorney")).toBeInTheDocument();
    expect(panel.queryByText("Plaintiff Attorney")).toBeNull();
    expect(panel.getByText("Apr 9, 2026 @")).toBeInTheDocument();

    fireEvent.click(panel.getByRole("button", { name: "Court Summary" }));
    await flush();
    expect(callsOf("plugin:opener|open_url").map((call) => call.args)).toEqual([
      { url: "https://records.example/summary/41" },
    ]);
  });

  it("a civil lead has no Charges tab, still asks for its charges, and shows amount and contacts", async () => {
    const { panel, callsOf } = await openLead(CIVIL);
    expect(callsOf("get_lead_charges")).toHaveLength(1);
    expect(panel.getAllByRole("tab").map((tab) => tab.textContent)).toEqual(["Info", "Events", "Docket"]);
    expect(row(panel, "Claim Amount")).toBe("$1,234.50");
    expect(panel.getAllByText("Name", { selector: "span" }).map((label) => label.nextElementSibling?.textContent)).toEqual([
      "Unknown",
      "-",
    ]);
    expect(panel.getByRole("link", { name: "412-555-0100" })).toHaveAttribute("href", "tel:412-555-0100");
    expect(panel.getByRole("link", { name: "pat@example.com" })).toHaveAttribute("href", "mailto:pat@example.com");
    expect(panel.queryByRole("button", { name: "Court Summary" })).toBeNull();
    expect(panel.queryByRole("button", { name: "Docket Sheet" })).toBeNull();
    expect(panel.queryByText("Next Event")).toBeNull();
  });

  it("shows placeholders while a tab loads and the empty text when its query failed", async () => {
    const events = deferred<unknown>();
    const { panel } = await openLead(CRIMINAL, {
      get_lead_events: () => events.promise,
      get_lead_charges: rejectWith("Database error: x"),
    });
    fireEvent.click(panel.getByRole("tab", { name: "Events" }));
    expect(panel.getByRole("tabpanel").querySelectorAll(".animate-pulse")).toHaveLength(3);
    await act(async () => events.resolve([]));
    await flush();
    expect(panel.getByText("No events found")).toBeInTheDocument();

    fireEvent.click(panel.getByRole("tab", { name: "Charges" }));
    await settle(7000);
    await flush();
    expect(panel.getByText("No charges found")).toBeInTheDocument();
  });

  it("closes with its button and stays open across page switches", async () => {
    await openLead(CRIMINAL);
    fireEvent.click(screen.getByRole("button", { name: "Dashboard" }));
    fireEvent.click(screen.getByRole("button", { name: "Lead Explorer" }));
    await flush();
    expect(screen.getByRole("complementary", { name: "Lead details" })).toBeInTheDocument();
    fireEvent.click(within(screen.getByRole("complementary", { name: "Lead details" })).getByRole("button", { name: "Close" }));
    expect(useAppStore.getState().selectedLead).toBeNull();
    expect(screen.queryByRole("complementary", { name: "Lead details" })).toBeNull();
  });
});
