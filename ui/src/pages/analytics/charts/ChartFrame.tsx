// A chart's card: its title (and its options, when it has some) over a body of fixed height that
// shows, in this order, the loading placeholder, the failure, the empty state or the chart.

import type { ReactNode } from "react";
import { AlertCircle, ChartNoAxesColumn } from "lucide-react";
import { Skeleton } from "../../../components/Skeleton";

export interface ChartState {
  loading: boolean;
  error: Error | null;
}

export function ChartFrame({
  title,
  height,
  state,
  empty,
  emptyMessage = "No data available",
  emptyHint,
  errorText,
  placeholder,
  actions,
  children,
}: {
  title: string;
  height: number;
  state: ChartState;
  empty: boolean;
  emptyMessage?: string;
  emptyHint?: string;
  /** Shown on failure in place of the failure's own text. */
  errorText?: string;
  /** The loading placeholder, when not a block the size of the body. */
  placeholder?: ReactNode;
  actions?: ReactNode;
  children: ReactNode;
}) {
  let body: ReactNode;
  if (state.loading) body = placeholder ?? <Skeleton className="h-full w-full" data-testid="chart-loading" />;
  else if (state.error)
    body = (
      <div role="alert" className="flex h-full flex-col items-center justify-center gap-2 text-center text-sm text-red-600 dark:text-red-400">
        <AlertCircle className="h-8 w-8" aria-hidden />
        <span>{errorText ?? state.error.message}</span>
      </div>
    );
  else if (empty)
    body = (
      <div className="flex h-full flex-col items-center justify-center gap-2 text-center text-sm text-muted-foreground">
        <ChartNoAxesColumn className="h-8 w-8 opacity-50" aria-hidden />
        <span>{emptyMessage}</span>
        {emptyHint && <span className="text-xs">{emptyHint}</span>}
      </div>
    );
  else body = children;

  return (
    <section aria-label={title} className="card flex min-w-0 flex-col">
      <div className="flex flex-wrap items-center justify-between gap-2 px-6 pt-5 pb-2">
        <h2 className="text-base font-semibold">{title}</h2>
        {actions && <div className="flex flex-wrap items-center gap-2">{actions}</div>}
      </div>
      <div className="px-4 pb-4" style={{ height }} aria-busy={state.loading}>
        {body}
      </div>
    </section>
  );
}
