// The tenant's cloud-storage status and quota under the query keys a reader names (the
// Dashboard and the storage pages keep separate key families), with the activation that marks
// both stale once it succeeds. The quota is asked only while the status says enabled.

import { useMutation, useQuery, useQueryClient, type QueryClient, type QueryKey } from "@tanstack/react-query";
import { storageEnable, storageGetQuota, storageGetStatus } from "../api/commands";

export function useStorageState(keys: { status: QueryKey; quota: QueryKey }) {
  const client = useQueryClient();
  const status = useQuery({ queryKey: keys.status, queryFn: storageGetStatus });
  const enabled = status.data?.enabled === true;
  const quota = useQuery({ queryKey: keys.quota, queryFn: storageGetQuota, enabled });
  const activation = useMutation({
    mutationFn: storageEnable,
    onSuccess: () => {
      void client.invalidateQueries({ queryKey: keys.status });
      void client.invalidateQueries({ queryKey: keys.quota });
    },
  });
  return { status, enabled, quota, activation };
}

/**
 * After files were stored or removed: the use shown by the storage pages and Settings
 * ("storage-quota") and by the Dashboard ("storage", "quota") is stale alike.
 */
export function storageUseChanged(client: QueryClient) {
  void client.invalidateQueries({ queryKey: ["storage-quota"] });
  void client.invalidateQueries({ queryKey: ["storage", "quota"] });
}
