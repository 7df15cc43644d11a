// Where a chart with options of its own takes its list from: the dashboard bundle while its
// options equal the bundle's, else its own query, which runs only then and only once the bundle
// has finished loading.

import { useQuery, type QueryKey } from "@tanstack/react-query";
import type { ChartState } from "./charts/ChartFrame";

export interface ChartSource<T> extends ChartState {
  data: T | undefined;
}

export function useChartSource<T>(
  usesBundle: boolean,
  bundle: ChartSource<T>,
  own: { queryKey: QueryKey; queryFn: () => Promise<T> },
): ChartSource<T> {
  const query = useQuery({ queryKey: own.queryKey, queryFn: own.queryFn, enabled: !usesBundle && !bundle.loading });
  if (usesBundle) return bundle;
  return { data: query.data, loading: query.isPending, error: query.error };
}
