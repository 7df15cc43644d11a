// The General tab's cloud-storage card: usage and the default folders once storage is on, else
// what storage offers with the activation for an admin, or that the plan has none.

import { Cloud } from "lucide-react";
import { Button } from "../../../components/Button";
import { Spinner } from "../../../components/Spinner";
import { SettingsCard } from "../SettingsCard";
import { DefaultFolders, StorageUsage } from "../StorageUsage";
import { useSettingsStorage } from "../storageState";

export const MANAGED_NOTE =
  "Cloud storage is managed by Zizivido using secure DigitalOcean Spaces infrastructure. Your files are encrypted and accessible only to your team.";

export function CloudStorageSettingsCard({ isAdmin }: { isAdmin: boolean }) {
  const { status, enabled, quota, activation } = useSettingsStorage();
  return (
    <SettingsCard
      title="Cloud Storage"
      subtitle="Store your exports and files in Zizivido cloud storage"
      aside={enabled && <span className="badge bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-300">Enabled</span>}
    >
      {status.isPending ? (
        <p className="flex items-center gap-2 text-sm text-muted-foreground">
          <Spinner className="h-4 w-4" /> Loading storage status...
        </p>
      ) : enabled ? (
        <>
          <StorageUsage label="Storage Used" quota={quota.data} />
          <DefaultFolders />
          <p className="text-xs text-muted-foreground">{MANAGED_NOTE}</p>
        </>
      ) : status.data?.plan_allows_storage !== true ? (
        // Activation would only be refused: the plan gives no storage.
        <>
          <p className="text-sm text-muted-foreground">Cloud storage is not included in your current subscription plan.</p>
          <p className="text-xs text-muted-foreground">Contact your administrator or upgrade your plan to access cloud storage features.</p>
        </>
      ) : (
        <>
          <p className="text-sm text-muted-foreground">
            Enable cloud storage to save exports, documents, and files to the cloud. This allows you to access your
            files from anywhere and share with your team.
          </p>
          <div className="flex items-center justify-between gap-4 rounded-lg border border-border p-3">
            <div className="flex items-center gap-3">
              <Cloud className="h-5 w-5 text-blue-600" aria-hidden />
              <div>
                <p className="text-sm font-medium">Free Storage</p>
                <p className="text-xs text-muted-foreground">100 MB included with your plan</p>
              </div>
            </div>
            {isAdmin ? (
              <Button disabled={activation.isPending} onClick={() => activation.mutate()}>
                {activation.isPending && <Spinner className="h-4 w-4" />}
                {activation.isPending ? "Enabling..." : "Enable Storage"}
              </Button>
            ) : (
              <span className="badge border border-border text-foreground">Admin Only</span>
            )}
          </div>
          {activation.isError && (
            <p role="alert" className="text-sm text-destructive">
              Failed to enable storage. Please try again.
            </p>
          )}
        </>
      )}
    </SettingsCard>
  );
}
