// The Analytics page: filing statistics of the court records under a filter of filing dates
// that is kept in local storage. One bundle answers every chart at its default options; the
// charts with options of their own ask their own lists while those differ.

import { useState } from "react";
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { format, isValid } from "date-fns";
import { RefreshCw } from "lucide-react";
import { analyticsGetDashboardBundle } from "../../api/commands";
import type { AnalyticsBundle } from "../../api/types";
import { Button } from "../../components/Button";
import { cn } from "../../lib/cn";
import { AnalyticsFilterBar } from "./AnalyticsFilterBar";
import { analyticsFilterStorage, defaultAnalyticsFilters, type AnalyticsFilters } from "./analyticsFilters";
import { CaseTypeChart } from "./charts/CaseTypeChart";
import { CountyHeatMap } from "./charts/CountyHeatMap";
import { FilingsOverTimeChart } from "./charts/FilingsOverTimeChart";
import { TopChargesChart } from "./charts/TopChargesChart";
import { TopPlaintiffsChart } from "./charts/TopPlaintiffsChart";
import { TopCountiesChart, TopCourtsChart } from "./charts/TopBarsChart";
import { SummaryCards } from "./SummaryCards";
import { loadOptions, saveOptions } from "./storedOptions";
import type { ChartSource } from "./useChartSource";

const bundleKey = (filters: AnalyticsFilters, forceRefresh: boolean) => ["analytics", "dashboard-bundle", filters, forceRefresh];

function lastUpdated(generatedAt: string): string {
  const date = new Date(generatedAt);
  return isValid(date) ? format(date, "MMM d, h:mm a") : generatedAt;
}

export function AnalyticsPage() {
  const [storage] = useState(() => analyticsFilterStorage());
  const [filters, setFilters] = useState(() => loadOptions(storage));
  const change = (next: AnalyticsFilters) => {
    setFilters(next);
    saveOptions(storage, next);
  };

  const client = useQueryClient();
  const bundle = useQuery({
    queryKey: bundleKey(filters, false),
    queryFn: () => analyticsGetDashboardBundle(filters, false),
  });
  // A forced answer becomes the filter's bundle; later reads ask without force again.
  const refresh = useMutation({
    mutationFn: (forFilters: AnalyticsFilters) =>
      client.fetchQuery({
        queryKey: bundleKey(forFilters, true),
        queryFn: () => analyticsGetDashboardBundle(forFilters, true),
        staleTime: 0,
      }),
    onSuccess: (answer, forFilters) => client.setQueryData(bundleKey(forFilters, false), answer),
  });

  const state = { loading: bundle.isPending, error: bundle.error };
  const part = <K extends keyof AnalyticsBundle>(key: K): ChartSource<AnalyticsBundle[K]> => ({
    ...state,
    data: bundle.data?.[key],
  });
  const busy = bundle.isFetching || refresh.isPending;
  const generatedAt = bundle.data?.generated_at;

  return (
    <section aria-label="Analytics" className="space-y-6 p-8">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-3xl font-bold tracking-tight">Analytics</h1>
          <p className="mt-1 text-muted-foreground">Analyze case filings, trends, and statistics across your data.</p>
        </div>
        <div className="flex flex-col items-end gap-1">
          <Button variant="outline" disabled={busy} onClick={() => refresh.mutate(filters)}>
            <RefreshCw className={cn("h-4 w-4", busy && "animate-spin")} aria-hidden />
            Refresh Data
          </Button>
          {generatedAt && <span className="text-xs text-muted-foreground">{`Last updated: ${lastUpdated(generatedAt)}`}</span>}
          {refresh.error && (
            <span role="alert" className="text-xs text-red-600 dark:text-red-400">
              {refresh.error.message}
            </span>
          )}
        </div>
      </div>

      <SummaryCards summary={bundle.data?.summary} state={state} />
      <AnalyticsFilterBar filters={filters} onChange={change} onReset={() => change(defaultAnalyticsFilters())} />
      <CountyHeatMap filters={filters} bundle={part("by_county")} />

      <div className="grid grid-cols-1 gap-6 xl:grid-cols-2">
        <FilingsOverTimeChart filters={filters} bundle={part("over_time")} byType={bundle.data?.by_type} />
        <CaseTypeChart data={bundle.data?.by_type} state={state} />
        <TopCountiesChart data={bundle.data?.by_county} state={state} />
        <TopCourtsChart data={bundle.data?.by_court} state={state} />
        <TopChargesChart filters={filters} bundle={part("top_charges")} />
        <TopPlaintiffsChart filters={filters} bundle={part("top_plaintiffs")} />
      </div>
    </section>
  );
}
