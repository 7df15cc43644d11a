// One court-record lead beside the results: its case, parties, attorneys and next event from
// the lead itself, and its charges, calendar events and docket entries, all three fetched as
// soon as the lead opens, whichever tab is shown.

import { useState, type ReactNode } from "react";
import { useQuery } from "@tanstack/react-query";
import {
  Briefcase,
  Building2,
  ExternalLink,
  Mail,
  MapPin,
  Phone,
  Scale,
  Shield,
  User as UserIcon,
  X,
  type LucideIcon,
} from "lucide-react";
import { getDocketEntries, getLeadCharges, getLeadEvents } from "../../api/commands";
import type { Lead } from "../../api/types";
import { Button } from "../../components/Button";
import { Skeleton } from "../../components/Skeleton";
import { cn } from "../../lib/cn";
import { chargeGradeClass, formatCurrency, formatDate } from "../../lib/format";
import { openUrl } from "../../lib/openUrl";
import { isCriminalLike } from "./explorerFilter";

type Tab = "info" | "charges" | "events" | "docket";

/** First, middle and last name joined by blanks, then the suffix; "Unknown" without a name. */
export function formatFullName(
  first: string | null | undefined,
  middle: string | null | undefined,
  last: string | null | undefined,
  suffix: string | null | undefined,
): string {
  const name = [first, middle, last].filter((part) => part).join(" ");
  if (!name) return "Unknown";
  return suffix ? `${name} ${suffix}` : name;
}

export function DetailRow({ label, value }: { label: string; value: ReactNode }) {
  const empty = value === null || value === undefined || value === "";
  return (
    <div className="flex gap-3 py-1 text-sm">
      <span className="w-28 shrink-0 text-muted-foreground">{label}</span>
      <span className="min-w-0 flex-1 break-words">{empty ? "-" : value}</span>
    </div>
  );
}

function Card({ title, icon: Icon, className, children }: { title: string; icon?: LucideIcon; className?: string; children: ReactNode }) {
  return (
    <section className={cn("card p-4", className)}>
      <h3 className="mb-2 flex items-center gap-2 text-sm font-semibold">
        {Icon && <Icon className="h-4 w-4 text-muted-foreground" aria-hidden />}
        {title}
      </h3>
      {children}
    </section>
  );
}

function IconLine({ icon: Icon, children }: { icon: LucideIcon; children: ReactNode }) {
  return (
    <div className="flex items-center gap-2 py-1 text-sm">
      <Icon className="h-4 w-4 shrink-0 text-muted-foreground" aria-hidden />
      <span className="min-w-0 break-words">{children}</span>
    </div>
  );
}

function LinkLine({ icon, href, children }: { icon: LucideIcon; href: string; children: ReactNode }) {
  return (
    <IconLine icon={icon}>
      <a href={href} className="text-blue-600 hover:underline dark:text-blue-400">
        {children}
      </a>
    </IconLine>
  );
}

function PhoneLine({ phone }: { phone: string }) {
  return (
    <LinkLine icon={Phone} href={`tel:${phone}`}>
      {phone}
    </LinkLine>
  );
}

export function ContactLinks({ phone, email }: { phone?: string | null; email?: string | null }) {
  return (
    <>
      {phone && <PhoneLine phone={phone} />}
      {email && (
        <LinkLine icon={Mail} href={`mailto:${email}`}>
          {email}
        </LinkLine>
      )}
    </>
  );
}

function AttorneyCard({ title, name, firm, phone }: { title: string; name?: string | null; firm?: string | null; phone?: string | null }) {
  if (!name && !firm) return null;
  return (
    <Card title={title} icon={Briefcase}>
      {name && <DetailRow label="Name" value={name} />}
      {firm && <IconLine icon={Building2}>{firm}</IconLine>}
      {phone && <PhoneLine phone={phone} />}
    </Card>
  );
}

function OpenUrlButton({ url, children }: { url: string; children: ReactNode }) {
  return (
    <Button variant="outline" className="flex-1 px-3 py-1.5 whitespace-nowrap" onClick={() => void openUrl(url)}>
      <ExternalLink className="h-4 w-4" aria-hidden />
      {children}
    </Button>
  );
}

function InfoTab({ lead }: { lead: Lead }) {
  const criminalLike = isCriminalLike(lead.case_type);
  const plaintiffName = `${lead.plaintiff_first_name ?? ""} ${lead.plaintiff_last_name ?? ""}`.trim();
  return (
    <div className="flex flex-col gap-3">
      <Card title="Case Information">
        <DetailRow label="Caption" value={lead.case_caption} />
        <DetailRow label="Type" value={lead.case_type} />
        <DetailRow label="Status" value={lead.case_status} />
        <DetailRow label="County" value={lead.county} />
        <DetailRow label="Court" value={lead.court_office} />
        <DetailRow label="Filing Date" value={formatDate(lead.filing_date)} />
        {lead.claim_amount ? <DetailRow label="Claim Amount" value={formatCurrency(lead.claim_amount / 100)} /> : null}
        {lead.otn && <DetailRow label="OTN" value={lead.otn} />}
        {lead.complaint_number && <DetailRow label="Complaint #" value={lead.complaint_number} />}
        {lead.incident_number && <DetailRow label="Incident #" value={lead.incident_number} />}
        {lead.township && <IconLine icon={MapPin}>{lead.township}</IconLine>}
        {lead.arresting_agency && <IconLine icon={Shield}>{lead.arresting_agency}</IconLine>}
        {(lead.docket_sheet_url || (lead.court_summary_url && criminalLike)) && (
          <div className="mt-3 flex flex-wrap gap-2">
            {lead.docket_sheet_url && <OpenUrlButton url={lead.docket_sheet_url}>Docket Sheet</OpenUrlButton>}
            {lead.court_summary_url && criminalLike && (
              <OpenUrlButton url={lead.court_summary_url}>Court Summary</OpenUrlButton>
            )}
          </div>
        )}
      </Card>

      <Card title="Defendant" icon={UserIcon}>
        <DetailRow
          label="Name"
          value={formatFullName(
            lead.defendant_first_name,
            lead.defendant_middle_name,
            lead.defendant_last_name,
            lead.defendant_suffix,
          )}
        />
        {lead.dob && <DetailRow label="DOB" value={formatDate(lead.dob)} />}
        {lead.defendant_sex && <DetailRow label="Sex" value={lead.defendant_sex} />}
        {lead.defendant_race && <DetailRow label="Race" value={lead.defendant_race} />}
        <ContactLinks phone={lead.defendant_phone} email={lead.defendant_email} />
      </Card>

      <Card title="Plaintiff" icon={Scale}>
        <DetailRow label={lead.plaintiff_is_organization === true ? "Organization" : "Name"} value={plaintiffName} />
        <ContactLinks phone={lead.plaintiff_phone} email={lead.plaintiff_email} />
      </Card>

      <AttorneyCard
        title="Defense Attorney"
        name={lead.defendant_attorney_name}
        firm={lead.defendant_attorney_firm}
        phone={lead.defendant_attorney_phone}
      />
      <AttorneyCard
        title="Plaintiff Attorney"
        name={lead.plaintiff_attorney_name}
        firm={lead.plaintiff_attorney_firm}
        phone={lead.plaintiff_attorney_phone}
      />

      {lead.next_hearing_date && (
        <Card title="Next Event" className="border-amber-200 bg-amber-50 dark:border-amber-900 dark:bg-amber-950/30">
          {lead.next_hearing_type && <p className="text-sm text-muted-foreground">{lead.next_hearing_type}</p>}
          <p className="text-sm font-medium">
            {formatDate(lead.next_hearing_date)} @ {lead.next_hearing_time ?? ""}
          </p>
        </Card>
      )}
    </div>
  );
}

function Placeholders({ count }: { count: number }) {
  return (
    <div className="flex flex-col gap-2" aria-busy="true">
      {Array.from({ length: count }, (_, index) => (
        <Skeleton key={index} className="h-16 w-full" />
      ))}
    </div>
  );
}

function EmptyText({ children }: { children: ReactNode }) {
  return <p className="py-8 text-center text-sm text-muted-foreground">{children}</p>;
}

/** A fetched list: placeholders while it loads, a line when it is empty, else its entries. */
function FetchedList<T>({
  query,
  placeholders,
  emptyText,
  renderEntry,
}: {
  query: { isLoading: boolean; data?: readonly T[] };
  placeholders: number;
  emptyText: string;
  renderEntry: (entry: T, index: number) => ReactNode;
}) {
  if (query.isLoading) return <Placeholders count={placeholders} />;
  if (!query.data?.length) return <EmptyText>{emptyText}</EmptyText>;
  return <div className="flex flex-col gap-2">{query.data.map(renderEntry)}</div>;
}

/** " (n)" once a list has loaded and is not empty. */
function countSuffix(list: readonly unknown[] | undefined): string {
  return list && list.length > 0 ? ` (${list.length})` : "";
}

export function LeadDetailPanel({ lead, onClose }: { lead: Lead; onClose: () => void }) {
  const [tab, setTab] = useState<Tab>("info");
  const charges = useQuery({ queryKey: ["lead-charges", lead.id], queryFn: () => getLeadCharges(lead.id) });
  const events = useQuery({ queryKey: ["lead-events", lead.id], queryFn: () => getLeadEvents(lead.id) });
  const docket = useQuery({ queryKey: ["docket-entries", lead.id], queryFn: () => getDocketEntries(lead.id) });
  const criminalLike = isCriminalLike(lead.case_type);
  const shownTab = tab === "charges" && !criminalLike ? "info" : tab;

  const tabs: [Tab, string][] = [
    ["info", "Info"],
    ...(criminalLike ? ([["charges", `Charges${countSuffix(charges.data)}`]] as [Tab, string][]) : []),
    ["events", `Events${countSuffix(events.data)}`],
    ["docket", `Docket${countSuffix(docket.data)}`],
  ];

  return (
    <aside aria-label="Lead details" className="flex h-full w-88 shrink-0 flex-col border-l border-border bg-background 2xl:w-96">
      <div className="flex items-center justify-between gap-2 border-b border-border px-4 py-3">
        <h2 className="truncate text-base font-semibold" title={lead.docket_number}>
          {lead.docket_number}
        </h2>
        <button type="button" aria-label="Close" onClick={onClose} className="rounded-md p-1 text-muted-foreground hover:bg-accent">
          <X className="h-4 w-4" aria-hidden />
        </button>
      </div>
      <div role="tablist" className="flex gap-0.5 overflow-x-auto border-b border-border px-2">
        {tabs.map(([id, label]) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={shownTab === id}
            onClick={() => setTab(id)}
            className={cn(
              "border-b-2 px-2.5 py-2 text-sm font-medium whitespace-nowrap",
              shownTab === id ? "border-primary text-foreground" : "border-transparent text-muted-foreground hover:text-foreground",
            )}
          >
            {label}
          </button>
        ))}
      </div>
      <div role="tabpanel" className="flex-1 overflow-y-auto p-4">
        {shownTab === "info" && <InfoTab lead={lead} />}
        {shownTab === "charges" && (
          <FetchedList
            query={charges}
            placeholders={3}
            emptyText="No charges found"
            renderEntry={(charge, index) => (
              <div
                key={charge.id ?? index}
                className={cn(
                  "rounded-lg border p-3 text-sm",
                  charge.is_lead_charge ? "border-blue-300 bg-blue-50 dark:border-blue-800 dark:bg-blue-950/30" : "border-border",
                )}
              >
                <div className="flex items-start justify-between gap-2">
                  <span className="font-medium">{charge.description}</span>
                  {charge.grade && (
                    <span className={cn("rounded px-1.5 py-0.5 text-xs font-semibold", chargeGradeClass(charge.grade))}>
                      {charge.grade}
                    </span>
                  )}
                </div>
                {charge.statute && <p className="mt-1 text-xs text-muted-foreground">{charge.statute}</p>}
                {charge.disposition && (
                  <p className="mt-1 text-xs">
                    {charge.disposition}
                    {charge.disposition_date && ` (${formatDate(charge.disposition_date)})`}
                  </p>
                )}
              </div>
            )}
          />
        )}
        {shownTab === "events" && (
          <FetchedList
            query={events}
            placeholders={3}
            emptyText="No events found"
            renderEntry={(event, index) => (
              <div key={event.id ?? index} className="rounded-lg border border-border p-3 text-sm">
                <div className="flex justify-between gap-2">
                  <span className="font-medium">{event.event_type}</span>
                  <span className="text-muted-foreground">{formatDate(event.event_date)}</span>
                </div>
                {event.event_time && <p className="mt-1 text-xs text-muted-foreground">{event.event_time}</p>}
                {event.location && <p className="mt-1 text-xs text-muted-foreground">{event.location}</p>}
              </div>
            )}
          />
        )}
        {shownTab === "docket" && (
          <FetchedList
            query={docket}
            placeholders={5}
            emptyText="No docket entries found"
            renderEntry={(entry, index) => (
              <div key={entry.id ?? index} className="rounded-lg border border-border p-3 text-sm">
                <div className="flex justify-between gap-2">
                  <span className="font-medium">{formatDate(entry.filed_date)}</span>
                  {entry.filer && <span className="text-muted-foreground">{entry.filer}</span>}
                </div>
                {entry.entry_text && <p className="mt-1">{entry.entry_text}</p>}
                {entry.applies_to && <p className="mt-1 text-xs text-muted-foreground">Applies to: {entry.applies_to}</p>}
              </div>
            )}
          />
        )}
      </div>
    </aside>
  );
}
