// "{used} of {max}", the bar and "{remaining} remaining" of the tenant's storage quota.

import type { StorageQuotaResponse } from "../../api/types";
import { UsageBar } from "../../components/usage/UsageBar";
import { storageBarClass } from "./storageState";

export const DEFAULT_FOLDERS = ["/exports", "/documents", "/uploads", "/users"] as const;

export function StorageUsage({ label, quota }: { label: string; quota: StorageQuotaResponse | undefined }) {
  const percent = quota?.usage_percent ?? 0;
  return (
    <div className="space-y-2">
      <div className="flex items-center justify-between text-sm">
        <span className="font-medium">{label}</span>
        <span data-testid="storage-used" className="text-muted-foreground">
          {quota ? `${quota.used_formatted} of ${quota.max_formatted}` : "Loading..."}
        </span>
      </div>
      <UsageBar share={Math.min(percent, 100)} fillClass={storageBarClass(percent)} />
      {quota && <p className="text-xs text-muted-foreground">{quota.remaining_formatted} remaining</p>}
    </div>
  );
}

export function DefaultFolders() {
  return (
    <div className="space-y-2">
      <p className="text-sm font-medium">Default Folders</p>
      <ul className="grid grid-cols-2 gap-2 text-sm">
        {DEFAULT_FOLDERS.map((folder) => (
          <li key={folder} className="rounded-md bg-muted px-3 py-1.5 font-mono text-xs">
            {folder}
          </li>
        ))}
      </ul>
    </div>
  );
}
