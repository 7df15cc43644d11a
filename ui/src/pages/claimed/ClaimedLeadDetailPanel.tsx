// The claimed lead beside the Claimed Leads table: the claim, notes, outreach switches, the
// case, the defendant, the docket, enriched and validated addresses, the first charges and
// upcoming events. It holds the row as it was clicked (its notes, flags and times stay until a
// row is clicked again); the details query, refreshed after every change, gives the lead, its
// enriched and validated states, the charges and the events.

import type { ReactNode } from "react";
import { useQuery } from "@tanstack/react-query";
import { ExternalLink, ShieldCheck, Sparkles, X } from "lucide-react";
import { getClaimedLeadDetails } from "../../api/commands";
import type { ClaimedLeadDetails, ClaimedLeadWithLead } from "../../api/types";
import { Button } from "../../components/Button";
import { Skeleton } from "../../components/Skeleton";
import { formatDate, formatDateTime } from "../../lib/format";
import { openUrl } from "../../lib/openUrl";
import { ContactLinks, DetailRow, formatFullName } from "../explorer/LeadDetailPanel";
import { DocketAddressCard, EnrichedAddressCard, leadState, ValidatedAddressCard, type LeadState } from "./AddressCards";
import { NotesCard } from "./NotesCard";
import { OutreachCard } from "./OutreachCard";
import { PanelCard, StateBadge } from "./PanelCard";
import { PlanLimitDialog } from "./PlanLimitDialog";
import { useSingleActions } from "./singleActions";

const SHOWN_ENTRIES = 3;

function HeaderBadge({ state }: { state: LeadState }) {
  if (state.hasContactData) return <StateBadge look="green">Enriched</StateBadge>;
  if (state.enriched) return <StateBadge look="orange">Not Found</StateBadge>;
  return <StateBadge look="muted">Not Enriched</StateBadge>;
}

function ClaimCard({ row }: { row: ClaimedLeadWithLead }) {
  return (
    <PanelCard title="Claim Information">
      <DetailRow label="Lead ID" value={String(row.lead_id)} />
      <DetailRow label="Claimed:" value={formatDateTime(row.claimed_at)} />
      {row.enriched && row.enriched_at && <DetailRow label="Enriched:" value={formatDateTime(row.enriched_at)} />}
      {row.notes && <p className="mt-2 rounded-md bg-muted p-2 text-sm whitespace-pre-wrap">{row.notes}</p>}
    </PanelCard>
  );
}

function CaseCards({ state }: { state: LeadState }) {
  const lead = state.lead;
  if (!lead) return null;
  return (
    <>
      <PanelCard title="Case Information">
        <DetailRow label="Caption" value={lead.case_caption} />
        <DetailRow label="Type" value={lead.case_type} />
        <DetailRow label="Status" value={lead.case_status} />
        <DetailRow label="County" value={lead.county} />
        <DetailRow label="Court" value={lead.court_office} />
        <DetailRow label="Filing Date" value={formatDate(lead.filing_date)} />
        {lead.docket_sheet_url && (
          <Button variant="outline" className="mt-3 w-full px-3 py-1.5" onClick={() => void openUrl(lead.docket_sheet_url!)}>
            <ExternalLink className="h-4 w-4" aria-hidden />
            Docket Sheet
          </Button>
        )}
      </PanelCard>
      <PanelCard title="Defendant">
        <DetailRow
          label="Name"
          value={formatFullName(lead.defendant_first_name, lead.defendant_middle_name, lead.defendant_last_name, lead.defendant_suffix)}
        />
        {lead.dob && <DetailRow label="DOB" value={formatDate(lead.dob)} />}
        {state.enriched && <ContactLinks phone={lead.defendant_phone} email={lead.defendant_email} />}
      </PanelCard>
    </>
  );
}

/** A card's message above its action button. */
function CardAction({
  message,
  busy,
  busyLabel,
  label,
  icon,
  onClick,
}: {
  message: string | null;
  busy: boolean;
  busyLabel: string;
  label: string;
  icon: ReactNode;
  onClick: () => void;
}) {
  return (
    <>
      {message && <p className="text-sm text-orange-700 dark:text-orange-400">{message}</p>}
      <Button variant="outline" className="w-full px-3 py-1.5" disabled={busy} onClick={onClick}>
        {icon}
        {busy ? busyLabel : label}
      </Button>
    </>
  );
}

/** The first entries, then "+{n} more {noun}" for the rest. */
function FirstEntries<T>({ entries, noun, render }: { entries: readonly T[]; noun: string; render: (entry: T) => ReactNode }) {
  return (
    <div className="space-y-2">
      {entries.slice(0, SHOWN_ENTRIES).map((entry, index) => (
        <div key={index} className="rounded-lg border border-border p-2 text-sm">
          {render(entry)}
        </div>
      ))}
      {entries.length > SHOWN_ENTRIES && (
        <p className="text-xs text-muted-foreground">{`+${entries.length - SHOWN_ENTRIES} more ${noun}`}</p>
      )}
    </div>
  );
}

function ChargesAndEvents({ details }: { details: ClaimedLeadDetails }) {
  const charges = details.charges ?? [];
  const events = details.events ?? [];
  return (
    <>
      {charges.length > 0 && (
        <PanelCard title={`Charges (${charges.length})`}>
          <FirstEntries
            entries={charges}
            noun="charges"
            render={(charge) => (
              <>
                <p className="font-medium">{charge.description || charge.statute || "Unknown Charge"}</p>
                {charge.grade && <p className="text-xs text-muted-foreground">Grade: {charge.grade}</p>}
              </>
            )}
          />
        </PanelCard>
      )}
      {events.length > 0 && (
        <PanelCard title="Upcoming Events">
          <FirstEntries
            entries={events}
            noun="events"
            render={(event) => (
              <>
                <p className="font-medium">{event.event_type || "Event"}</p>
                <p className="text-xs text-muted-foreground">
                  {formatDate(event.event_date)}
                  {event.event_time && ` at ${event.event_time}`}
                </p>
              </>
            )}
          />
        </PanelCard>
      )}
    </>
  );
}

export function ClaimedLeadDetailPanel({ row, onClose }: { row: ClaimedLeadWithLead; onClose: () => void }) {
  const details = useQuery({
    queryKey: ["claimed-lead-details", row.id],
    queryFn: () => getClaimedLeadDetails(row.id),
  });
  const data = details.data;
  const actions = useSingleActions(row.id, details.refetch);
  const state = leadState(data?.lead ?? row.lead, data?.enriched ?? row.enriched === true, data?.validated ?? row.validated === true);

  return (
    <aside aria-label="Claimed lead details" className="flex h-full w-[420px] shrink-0 flex-col border-l border-border bg-background">
      <div className="flex items-center justify-between gap-2 border-b border-border px-4 py-3">
        <h2 className="truncate text-base font-semibold" title={row.docket_number}>
          {row.docket_number}
        </h2>
        <div className="flex shrink-0 items-center gap-2">
          <HeaderBadge state={state} />
          <button type="button" aria-label="Close" onClick={onClose} className="rounded-md p-1 text-muted-foreground hover:bg-accent">
            <X className="h-4 w-4" aria-hidden />
          </button>
        </div>
      </div>
      <div className="flex-1 space-y-3 overflow-y-auto p-4">
        {details.isPending ? (
          <div className="space-y-3" aria-busy="true">
            <Skeleton className="h-32 w-full" />
            <Skeleton className="h-24 w-full" />
            <Skeleton className="h-40 w-full" />
          </div>
        ) : details.isError ? (
          <p className="py-8 text-center text-sm text-muted-foreground">Failed to load lead details</p>
        ) : (
          <>
            <ClaimCard row={row} />
            <NotesCard key={`notes-${row.id}`} row={row} />
            <OutreachCard key={`flags-${row.id}`} row={row} />
            <CaseCards state={state} />
            <DocketAddressCard lead={state.lead} />
            <EnrichedAddressCard
              state={state}
              action={
                <CardAction
                  message={actions.enrichMessage}
                  busy={actions.enriching}
                  busyLabel="Enriching..."
                  label="Enrich Lead"
                  icon={<Sparkles className="h-4 w-4" aria-hidden />}
                  onClick={actions.enrich}
                />
              }
            />
            {state.hasContactData && (
              <ValidatedAddressCard
                state={state}
                action={
                  <CardAction
                    message={actions.validateMessage}
                    busy={actions.validating}
                    busyLabel="Validating..."
                    label="Validate Address"
                    icon={<ShieldCheck className="h-4 w-4" aria-hidden />}
                    onClick={actions.validate}
                  />
                }
              />
            )}
            {data && <ChargesAndEvents details={data} />}
          </>
        )}
      </div>
      <PlanLimitDialog limit={actions.limit} onClose={actions.closeLimit} />
    </aside>
  );
}
