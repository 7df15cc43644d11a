// The ten newest claims of the tenant, newest first.

import { useQuery } from "@tanstack/react-query";
import { getClaimedLeads } from "../../api/commands";
import { formatDate } from "../../lib/format";

export const RECENT_CLAIMS_PAGE = { limit: 10, offset: 0 } as const;

export function RecentClaims() {
  const claims = useQuery({
    queryKey: ["claimed-leads", RECENT_CLAIMS_PAGE],
    queryFn: () => getClaimedLeads(RECENT_CLAIMS_PAGE),
  });
  const rows = claims.data ?? [];
  return (
    <section aria-label="Recent Claims" className="card">
      <div className="card-header">
        <h2 className="font-semibold">Recent Claims</h2>
      </div>
      {claims.isPending && !claims.isError ? (
        <p className="px-6 py-8 text-center text-sm text-muted-foreground">Loading...</p>
      ) : rows.length === 0 ? (
        <p className="px-6 py-8 text-center text-sm text-muted-foreground">
          No claimed leads yet. Start exploring leads to claim them!
        </p>
      ) : (
        <ul className="divide-y divide-border">
          {rows.map((claim) => (
            <li key={claim.id} className="flex items-center justify-between gap-4 px-6 py-3">
              <div className="min-w-0">
                <p className="truncate text-sm font-medium">{claim.docket_number}</p>
                <p className="text-xs text-muted-foreground">Lead ID: {claim.lead_id}</p>
              </div>
              <span className="shrink-0 text-sm text-muted-foreground">{formatDate(claim.claimed_at)}</span>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
