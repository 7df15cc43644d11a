// The signed-in interface opened on the Lead Explorer over the fake bridge, with court-record
// answers that tests replace as they need.

import { fireEvent, screen, within } from "@testing-library/react";
import type { FilterOptions, Lead, LeadFilter } from "../../src/api/types";
import { useAppStore } from "../../src/store/appStore";
import { SESSION, settle, startApp, type Answers } from "../support/renderApp";

export const FILTER_OPTIONS: FilterOptions = {
  counties: ["Allegheny", "Beaver", "Butler"],
  case_types: ["Civil", "Criminal", "Landlord/Tenant", "Non-Traffic", "Traffic"],
  case_statuses: ["Active", "Closed", "Inactive"],
  charge_grades: ["F1", "M2", "S"],
  courts: ["MDJ-05-2-01", "MDJ-05-2-02"],
  statutes: [],
  arresting_agencies: [],
  townships: [],
};

export const CONTEXTUAL_OPTIONS = {
  statutes: [
    { full_code: "18 § 3502", description: "Burglary" },
    { full_code: "18 § 3921", description: "Theft by unlawful taking" },
    { full_code: "75 § 3802", description: "DUI: general impairment" },
  ],
  arresting_agencies: ["Pittsburgh Police", "State Police"],
  townships: ["Penn Hills", "Ross"],
};

export function lead(id: number, fields: Partial<Lead> = {}): Lead {
  return {
    id,
    docket_number: `MJ-05201-CR-${String(id).padStart(7, "0")}-2026`,
    case_type: "Criminal",
    case_status: "Active",
    county: "Allegheny",
    filing_date: "2026-03-02",
    defendant_first_name: `First${id}`,
    defendant_last_name: `Last${id}`,
    primary_charge: "Theft by unlawful taking",
    ...fields,
  };
}

/** A get_leads answer over `total` leads with ids 1.., paged as asked. */
export function pagedLeads(total: number, make: (id: number) => Lead = (id) => lead(id)) {
  return (args: Record<string, unknown>) => {
    const limit = args.limit as number;
    const offset = args.offset as number;
    const count = Math.max(0, Math.min(limit, total - offset));
    return { leads: Array.from({ length: count }, (_, i) => make(offset + i + 1)), total, limit, offset };
  };
}

export const EXPLORER_ANSWERS: Answers = {
  get_filter_options: FILTER_OPTIONS,
  get_contextual_filter_options: CONTEXTUAL_OPTIONS,
  get_claimed_lead_ids: [],
  get_saved_searches: [],
  get_leads: pagedLeads(3),
};

/** Lets answers arrive and the cache tell the components (it does so in a zero-delay timer). */
export async function flush() {
  for (let round = 0; round < 3; round++) await settle(1);
}

export async function openExplorer(answers: Answers = {}) {
  const app = startApp({ auth_get_session: SESSION, ...EXPLORER_ANSWERS, ...answers });
  await settle();
  const sidebar = within(screen.getByRole("complementary", { name: "Sidebar" }));
  fireEvent.click(sidebar.getByRole("button", { name: "Lead Explorer" }));
  await flush();
  const leadsCalls = () => app.callsOf("get_leads");
  return {
    ...app,
    leadsCalls,
    /** The filter of the latest search. */
    lastFilter: () => leadsCalls().at(-1)!.args.filter as LeadFilter,
  };
}

/** Opens a multi-select's list and clicks the entries named. */
export async function choose(label: string, ...entries: string[]) {
  fireEvent.click(screen.getByRole("button", { name: label }));
  const list = within(screen.getByRole("listbox", { name: new RegExp(`^${label}`) }));
  for (const entry of entries) fireEvent.click(list.getByRole("option", { name: new RegExp(entry) }));
  fireEvent.keyDown(document, { key: "Escape" });
  await flush();
}

export async function showAdvanced() {
  fireEvent.click(screen.getByRole("button", { name: "Show Advanced Filters" }));
  await flush();
}

export const storedFilter = () => useAppStore.getState().filter;
