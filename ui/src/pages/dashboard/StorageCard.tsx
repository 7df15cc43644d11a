// The tenant's cloud storage on the Dashboard: usage when storage is on, the activation when the
// plan allows it, else a note that the plan has none. A failed status read reads as none; a
// failed activation leaves the card as it was.

import { Cloud, HardDrive } from "lucide-react";
import { Button } from "../../components/Button";
import { Spinner } from "../../components/Spinner";
import { UsageRow } from "../../components/usage/UsageRow";
import { formatBytes } from "../../lib/format";
import { useStorageState } from "../../lib/useStorageState";
import { CardSkeleton, UsageCard, ValueLine } from "./UsageCard";

const TITLE = "Cloud Storage";
const SUBTITLE = "File storage for documents";
export const STORAGE_STATUS_KEY = ["storage", "status"] as const;
export const STORAGE_QUOTA_KEY = ["storage", "quota"] as const;

export function StorageCard() {
  const { status, enabled, quota, activation } = useStorageState({ status: STORAGE_STATUS_KEY, quota: STORAGE_QUOTA_KEY });

  if (status.isPending || (enabled && quota.isLoading)) return <CardSkeleton label={TITLE} />;

  if (enabled) {
    const q = quota.data;
    return (
      <UsageCard title={TITLE} subtitle={SUBTITLE} icon={HardDrive} color="indigo">
        <UsageRow label="Used" used={q?.used_bytes} limit={q ? q.max_bytes : undefined} format={formatBytes} />
        <ValueLine label="Remaining" value={q?.remaining_formatted || "0 B"} />
        <ValueLine label="Total Limit" value={q?.max_formatted || "0 B"} />
      </UsageCard>
    );
  }

  if (status.data?.plan_allows_storage) {
    return (
      <UsageCard title={TITLE} subtitle={SUBTITLE} icon={Cloud} color="indigo">
        <div className="flex flex-col items-center gap-3 py-2 text-center">
          <p className="text-sm text-muted-foreground">Cloud storage is available on your plan but not yet activated</p>
          <Button className="px-3 py-1.5" disabled={activation.isPending} onClick={() => activation.mutate()}>
            {activation.isPending ? <Spinner className="h-4 w-4" /> : <Cloud className="h-4 w-4" aria-hidden />}
            {activation.isPending ? "Activating..." : "Activate Storage"}
          </Button>
        </div>
      </UsageCard>
    );
  }

  return (
    <UsageCard title={TITLE} subtitle={SUBTITLE} icon={HardDrive} color="gray">
      <div className="py-2 text-center">
        <p className="text-sm text-muted-foreground">Storage is not available on your current plan</p>
        <p className="mt-1 text-xs text-muted-foreground">
          Contact your administrator or upgrade your plan to enable cloud storage
        </p>
      </div>
    </UsageCard>
  );
}
