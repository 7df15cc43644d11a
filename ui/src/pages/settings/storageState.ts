// The tenant's cloud-storage status and quota as the Settings cards read them, under the keys
// the Cloud Storage page shares.

import { useStorageState } from "../../lib/useStorageState";

export const STORAGE_STATUS_KEY = ["storage-status"] as const;
export const STORAGE_QUOTA_KEY = ["storage-quota"] as const;

export const useSettingsStorage = () => useStorageState({ status: STORAGE_STATUS_KEY, quota: STORAGE_QUOTA_KEY });

/** The bar's fill by share of the quota: red above 90, yellow above 75, else the primary colour. */
export function storageBarClass(percent: number): string {
  if (percent > 90) return "bg-destructive";
  if (percent > 75) return "bg-yellow-500";
  return "bg-primary";
}
