// The one query cache of the interface. Keys are lists whose first element names the data,
// followed by the request's parameters; invalidating a key marks every entry whose key begins
// with it as stale and refetches the entries that are shown.

import { QueryClient } from "@tanstack/react-query";

const MINUTE = 60_000;

export const DEFAULT_FRESH_FOR = 5 * MINUTE;

/** Waits between attempts of a failing query: 1 s, 2 s, 4 s, ... at most 30 s. */
export function retryDelay(failureCount: number): number {
  return Math.min(1000 * 2 ** failureCount, 30_000);
}

// Families whose freshness departs from the default. The cache merges every matching entry in
// this order, so a longer key listed after its prefix wins.
const FRESHNESS_BY_KEY: [readonly unknown[], number][] = [
  [["filter-options"], 5 * MINUTE],
  [["contextual-filter-options"], MINUTE],
  [["analytics"], 5 * MINUTE],
  [["analytics", "case-types"], 10 * MINUTE],
  [["analytics", "dashboard-bundle"], 60 * MINUTE],
  [["ai", "history"], 30_000],
  [["ai", "prompts"], Infinity],
  [["ai", "placeholders"], Infinity],
];

/**
 * Freshness that belongs to one reader of a key rather than to the key: those readers pass it
 * as their query's `staleTime`; every other reader of the same key keeps the default.
 */
export const READER_FRESH_FOR = {
  /** "storage-status" as the claimed-lead export dialog reads it. */
  exportDialogStorageStatus: MINUTE,
  /** "ai", "quota", tenant id as the AI Letters page reads it. */
  aiLettersQuota: MINUTE,
} as const;

export function createQueryClient(): QueryClient {
  const client = new QueryClient({
    defaultOptions: {
      queries: {
        staleTime: DEFAULT_FRESH_FOR,
        gcTime: 5 * MINUTE,
        refetchOnWindowFocus: false,
        refetchOnMount: true,
        refetchOnReconnect: true,
        networkMode: "online",
        retry: 3,
        retryDelay,
      },
      mutations: {
        networkMode: "online",
        retry: false,
      },
    },
  });
  for (const [queryKey, staleTime] of FRESHNESS_BY_KEY) {
    client.setQueryDefaults(queryKey, { staleTime });
  }
  return client;
}

export const queryClient = createQueryClient();
