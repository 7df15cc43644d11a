// The signed-in interface opened on the Claimed Leads page over the fake bridge, with claimed
// leads that tests replace as they need.

import { fireEvent, screen, within } from "@testing-library/react";
import type { ClaimedLeadWithLead, Lead } from "../../src/api/types";
import { SESSION, settle, startApp, type Answers } from "../support/renderApp";

export function claimedLead(n: number, fields: Partial<ClaimedLeadWithLead> = {}, lead: Partial<Lead> = {}): ClaimedLeadWithLead {
  return {
    id: `c-${n}`,
    lead_id: 1000 + n,
    docket_number: `MJ-05201-CR-${String(n).padStart(7, "0")}-2026`,
    claimed_at: "2026-03-05T14:30:00Z",
    enriched: false,
    exported: false,
    validated: false,
    lead: {
      id: 1000 + n,
      docket_number: `MJ-05201-CR-${String(n).padStart(7, "0")}-2026`,
      county: "Allegheny",
      case_type: "Criminal",
      case_status: "Active",
      filing_date: `2026-02-${String((n % 28) + 1).padStart(2, "0")}`,
      defendant_first_name: `First${n}`,
      defendant_last_name: `Last${n}`,
      ...lead,
    },
    ...fields,
  };
}

/** A get_claimed_leads answer over `total` claimed leads c-1.., paged as asked. */
export function pagedClaims(total: number, make: (n: number) => ClaimedLeadWithLead = (n) => claimedLead(n)) {
  return (args: Record<string, unknown>) => {
    const limit = (args.limit as number) ?? 100;
    const offset = (args.offset as number) ?? 0;
    const count = Math.max(0, Math.min(limit, total - offset));
    return Array.from({ length: count }, (_, i) => make(offset + i + 1));
  };
}

export async function flush() {
  for (let round = 0; round < 4; round++) await settle(1);
}

export async function openClaimed(answers: Answers = {}) {
  const app = startApp({
    auth_get_session: SESSION,
    get_claimed_leads: pagedClaims(3),
    get_claimed_leads_count: 3,
    get_claimed_lead_details: (args: Record<string, unknown>) => ({ ...claimedLead(Number(String(args.claimedLeadId).slice(2))), charges: [], events: [] }),
    ...answers,
  });
  await settle();
  const before = app.callsOf("get_claimed_leads").length;
  fireEvent.click(within(screen.getByRole("complementary", { name: "Sidebar" })).getByRole("button", { name: "Claimed Leads" }));
  await flush();
  // The page's own list requests, after the Dashboard's.
  const listCalls = () => app.callsOf("get_claimed_leads").slice(before);
  return { ...app, listCalls };
}

export const table = () => within(screen.getByRole("region", { name: "Claimed leads" }));
export const bodyRows = () => table().getAllByRole("row").slice(1) as HTMLTableRowElement[];
export const rowOf = (n: number) =>
  table().getByRole("checkbox", { name: `Select MJ-05201-CR-${String(n).padStart(7, "0")}-2026` }).closest("tr")!;
