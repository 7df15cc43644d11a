// The tenant's ten newest generations; one with a result shows it again.

import { useQuery } from "@tanstack/react-query";
import { CheckCircle2, Clock, XCircle } from "lucide-react";
import { aiGetHistory } from "../../api/commands";
import type { GenerationHistoryItem } from "../../api/types";
import { Badge, type BadgeVariant } from "../../components/Badge";
import { Skeleton } from "../../components/Skeleton";

const LETTER_NAMES: Record<string, string> = {
  dui: "DUI Letter",
  traffic: "Traffic Letter",
  criminal: "Criminal Letter",
  civil: "Civil Letter",
  custom: "Custom Letter",
};

export function letterTypeName(type: string | null): string {
  if (type === null) return "Letter";
  return LETTER_NAMES[type.toLowerCase()] ?? type;
}

const STATUS_LOOK: Record<string, { label: string; variant: BadgeVariant }> = {
  completed: { label: "Completed", variant: "default" },
  failed: { label: "Failed", variant: "destructive" },
};
const PENDING_LOOK = { label: "Pending", variant: "secondary" as BadgeVariant };

/**
 * The database's text of a time ("2026-12-15 16:07:23.123456+00") in the ISO form that every
 * web engine reads; anything else is left to the engine.
 */
export function parseCreatedAt(text: string): Date {
  const iso = text
    .replace(/^(\d{4}-\d{2}-\d{2}) (\d)/, "$1T$2")
    .replace(/(\.\d{3})\d+/, "$1")
    .replace(/([+-]\d{2})$/, "$1:00");
  return new Date(iso);
}

function StatusIcon({ status }: { status: string }) {
  if (status === "completed") return <CheckCircle2 className="h-4 w-4 shrink-0 text-green-600" aria-label="Completed" />;
  if (status === "failed") return <XCircle className="h-4 w-4 shrink-0 text-red-600" aria-label="Failed" />;
  return <Clock className="h-4 w-4 shrink-0 text-yellow-500" aria-label="Pending" />;
}

function HistoryItem({ item, onOpen }: { item: GenerationHistoryItem; onOpen: (text: string) => void }) {
  const look = STATUS_LOOK[item.status] ?? PENDING_LOOK;
  const created = parseCreatedAt(item.created_at);
  return (
    <li>
      <button
        type="button"
        disabled={!item.result}
        onClick={() => item.result && onOpen(item.result)}
        className="flex w-full items-start gap-2 rounded-lg border border-border p-3 text-left hover:bg-accent disabled:cursor-not-allowed disabled:opacity-60"
      >
        <StatusIcon status={item.status} />
        <div className="min-w-0 flex-1 space-y-1">
          <div className="flex items-center justify-between gap-2">
            <span className="truncate text-sm font-medium">{letterTypeName(item.letter_type)}</span>
            <Badge variant={look.variant}>{look.label}</Badge>
          </div>
          <p className="text-xs text-muted-foreground">
            {Number.isNaN(created.getTime()) ? item.created_at : created.toLocaleString()}
          </p>
          {item.error_message && <p className="truncate text-xs text-red-600">{item.error_message}</p>}
        </div>
      </button>
    </li>
  );
}

export function GenerationHistoryList({ tenantId, onOpen }: { tenantId: string; onOpen: (text: string) => void }) {
  const history = useQuery({
    queryKey: ["ai", "history", tenantId, 10, 0],
    queryFn: () => aiGetHistory(tenantId, 10, 0),
    enabled: tenantId !== "",
    staleTime: 30_000,
  });
  const items = (history.data ?? []).slice(0, 10);
  return (
    <section aria-label="Recent Generations" className="card space-y-3 p-5">
      <h2 className="text-lg font-semibold">Recent Generations</h2>
      {history.isLoading ? (
        <div className="space-y-2" aria-busy="true">
          {Array.from({ length: 3 }, (_, i) => (
            <Skeleton key={i} className="h-14 w-full" />
          ))}
        </div>
      ) : items.length === 0 ? (
        <p className="py-6 text-center text-sm text-muted-foreground">No generation history yet</p>
      ) : (
        <ul className="max-h-[300px] space-y-2 overflow-y-auto">
          {items.map((item) => (
            <HistoryItem key={item.id} item={item} onOpen={onOpen} />
          ))}
        </ul>
      )}
    </section>
  );
}
