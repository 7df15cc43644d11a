// What a claim run did: which leads the native side answered as claimed, and for the others
// why not, as far as the interface can tell. Also the day's and the month's remaining claims
// from the dashboard counters, which the claim dialog shows before claiming.

import type { DashboardStats, LeadId } from "../../api/types";
import { formatCount } from "../../lib/format";

export interface NotClaimed {
  reason: string;
  ids: LeadId[];
}

export interface ClaimReport {
  /** Ids sent. */
  total: number;
  /** Lead ids of the claims the native side returned, in the order returned. */
  claimed: LeadId[];
  /** The other ids, grouped by reason in the order the reasons first came up. */
  notClaimed: NotClaimed[];
  /** The text of the call that failed and stopped the run, if one did. */
  error: string | null;
}

/** Claims still allowed; null for a plan without that limit. */
export interface ClaimRoom {
  today: number | null;
  thisMonth: number | null;
}

const room = (limit: number | null | undefined, used: number) =>
  limit === null || limit === undefined ? null : Math.max(0, limit - used);

export function claimRoom(stats: DashboardStats): ClaimRoom {
  return {
    today: room(stats.daily_limit, stats.claimed_today ?? 0),
    thisMonth: room(stats.monthly_limit, stats.claimed_this_month ?? 0),
  };
}

/** How many leads can be claimed now: the smaller room, null when neither is limited. */
export function claimableNow({ today, thisMonth }: ClaimRoom): number | null {
  if (today === null) return thisMonth;
  if (thisMonth === null) return today;
  return Math.min(today, thisMonth);
}

export const DAILY_LIMIT_REACHED = "daily limit reached";
export const MONTHLY_LIMIT_REACHED = "monthly limit reached";
export const ALREADY_CLAIMED = "already claimed";

/** A failure's reason as the report names it: the limit in short, any other text as it came. */
export function failureReason(text: string): string {
  if (/daily lead claim limit reached/i.test(text)) return DAILY_LIMIT_REACHED;
  if (/monthly lead claim limit reached/i.test(text)) return MONTHLY_LIMIT_REACHED;
  return text;
}

/**
 * Collects a run batch by batch. An id left out of an answer without an error was either
 * claimed before, or cut off by the limit the run ran into; which one is known only at the end.
 */
export class ClaimReportBuilder {
  private readonly claimed: LeadId[] = [];
  private readonly skipped: LeadId[] = [];
  private readonly failed: LeadId[] = [];
  private error: string | null = null;

  constructor(
    private readonly total: number,
    private readonly claimedBefore: ReadonlySet<LeadId>,
    private readonly roomBefore: ClaimRoom | null,
  ) {}

  /** A batch that the native side answered with the claims it made. */
  answered(batch: readonly LeadId[], claims: readonly { lead_id: LeadId }[]): LeadId[] {
    const sent = new Set(batch);
    const returned = [...new Set(claims.map((claim) => claim.lead_id).filter((id) => sent.has(id)))];
    const got = new Set(returned);
    this.claimed.push(...returned);
    this.skipped.push(...batch.filter((id) => !got.has(id)));
    return returned;
  }

  /** The call that failed, with every id not yet sent. */
  failedWith(text: string, unsent: readonly LeadId[]): void {
    this.error = text;
    this.failed.push(...unsent);
  }

  private limitReached(): string | null {
    if (this.error && failureReason(this.error) !== this.error) return failureReason(this.error);
    if (!this.roomBefore) return null;
    const count = this.claimed.length;
    if (this.roomBefore.today !== null && count >= this.roomBefore.today) return DAILY_LIMIT_REACHED;
    if (this.roomBefore.thisMonth !== null && count >= this.roomBefore.thisMonth) return MONTHLY_LIMIT_REACHED;
    return null;
  }

  build(): ClaimReport {
    const groups = new Map<string, LeadId[]>();
    const add = (reason: string, id: LeadId) => groups.set(reason, [...(groups.get(reason) ?? []), id]);
    const limit = this.limitReached();
    for (const id of this.skipped) add(this.claimedBefore.has(id) || !limit ? ALREADY_CLAIMED : limit, id);
    if (this.error) for (const id of this.failed) add(failureReason(this.error), id);
    return {
      total: this.total,
      claimed: [...this.claimed],
      notClaimed: [...groups].map(([reason, ids]) => ({ reason, ids })),
      error: this.error,
    };
  }
}

/** "Claimed 10 of 88; 78 not claimed: daily limit reached". */
export function claimSummary(report: ClaimReport): string {
  const parts = [`Claimed ${formatCount(report.claimed.length)} of ${formatCount(report.total)}`];
  for (const { reason, ids } of report.notClaimed) parts.push(`${formatCount(ids.length)} not claimed: ${reason}`);
  return parts.join("; ");
}
