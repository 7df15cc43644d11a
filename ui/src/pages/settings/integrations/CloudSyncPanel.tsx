// The "Cloud Sync" sub-tab: the storage providers (only the managed one is offered so far),
// and the managed storage's state: usage, features and folders once on, else its activation.

import { ArrowLeft, Check, CheckCircle2, Cloud, FileText, Lock, RefreshCw, Users } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { Button } from "../../../components/Button";
import { Spinner } from "../../../components/Spinner";
import { MANAGED_NOTE } from "../general/CloudStorageSettingsCard";
import { SettingsCard } from "../SettingsCard";
import { DefaultFolders, StorageUsage } from "../StorageUsage";
import { useSettingsStorage } from "../storageState";
import { ActiveBadge, SoonBadge } from "./marks";
import { ProviderTile } from "./ProviderTile";

interface StorageProviderInfo {
  id: string;
  name: string;
  description: string;
  available: boolean;
  iconClass: string;
}

export const STORAGE_PROVIDERS: readonly StorageProviderInfo[] = [
  { id: "zizivido", name: "Zizivido Cloud", description: "Managed cloud storage", available: true, iconClass: "text-blue-600 bg-blue-100 dark:bg-blue-900/40 dark:text-blue-300" },
  { id: "aws_s3", name: "Amazon S3", description: "AWS cloud storage", available: false, iconClass: "text-orange-600 bg-orange-100 dark:bg-orange-900/40 dark:text-orange-300" },
  { id: "gcs", name: "Google Cloud Storage", description: "GCP cloud storage", available: false, iconClass: "text-green-600 bg-green-100 dark:bg-green-900/40 dark:text-green-300" },
  { id: "azure_blob", name: "Azure Blob Storage", description: "Microsoft cloud storage", available: false, iconClass: "text-cyan-600 bg-cyan-100 dark:bg-cyan-900/40 dark:text-cyan-300" },
  { id: "nextcloud", name: "Nextcloud", description: "Self-hosted cloud", available: false, iconClass: "text-purple-600 bg-purple-100 dark:bg-purple-900/40 dark:text-purple-300" },
];

const FEATURES = [
  { icon: FileText, title: "File Storage", text: "Store exports & documents" },
  { icon: Users, title: "Team Sharing", text: "Share files with your team" },
  { icon: Lock, title: "Encrypted", text: "Data encrypted at rest" },
  { icon: RefreshCw, title: "Auto Backup", text: "Automatic cloud backups" },
] as const;

function ProviderTiles({ enabled, onChoose }: { enabled: boolean; onChoose: (id: string) => void }) {
  return (
    <SettingsCard title="Cloud Storage" subtitle="Choose a cloud storage provider to sync your files and enable team collaboration">
      <div className="grid grid-cols-2 gap-4">
        {STORAGE_PROVIDERS.map((provider) => {
          const active = provider.id === "zizivido" && enabled;
          return (
            <ProviderTile
              key={provider.id}
              name={provider.name}
              line={active ? "Configured" : provider.description}
              icon={Cloud}
              iconClass={provider.iconClass}
              marks={
                <>
                  {active && <ActiveBadge />}
                  {!provider.available && <SoonBadge />}
                </>
              }
              disabled={!provider.available}
              onClick={() => onChoose(provider.id)}
            />
          );
        })}
      </div>
      <p className="text-xs text-muted-foreground">
        Zizivido Cloud is the recommended option for most users. Additional storage providers will be available in future
        updates.
      </p>
    </SettingsCard>
  );
}

export function CloudSyncPanel() {
  const { status, enabled, quota, activation } = useSettingsStorage();
  const [chosen, setChosen] = useState<string | null>(null);
  // Storage that is on opens its configuration once; back from it shows the tiles.
  const opened = useRef(false);
  useEffect(() => {
    if (!enabled || opened.current) return;
    opened.current = true;
    setChosen("zizivido");
  }, [enabled]);

  if (status.isPending)
    return (
      <p className="flex items-center gap-2 py-8 text-sm text-muted-foreground">
        <Spinner className="h-4 w-4" /> Loading cloud storage settings...
      </p>
    );

  if (chosen !== "zizivido") return <ProviderTiles enabled={enabled} onChoose={setChosen} />;

  return (
    <SettingsCard
      label="Zizivido Cloud Configuration"
      title={
        <span className="flex items-center gap-3">
          <Button variant="ghost" className="px-2" aria-label="Back" onClick={() => setChosen(null)}>
            <ArrowLeft className="h-4 w-4" aria-hidden />
          </Button>
          {"Zizivido Cloud"}
          {" Configuration"}
          {enabled && <ActiveBadge />}
        </span>
      }
      subtitle="Managed cloud storage powered by Zizivido"
    >
      {enabled ? (
        <>
          <div className="flex items-center gap-3 rounded-lg border border-green-200 bg-green-50 p-3 text-green-800 dark:border-green-900 dark:bg-green-950/40 dark:text-green-300">
            <CheckCircle2 className="h-5 w-5" aria-hidden />
            <div>
              <p className="text-sm font-medium">Cloud Storage Enabled</p>
              <p className="text-xs">Your files are synced to Zizivido cloud</p>
            </div>
          </div>
          <StorageUsage label="Storage Usage" quota={quota.data} />
          <div className="space-y-2">
            <p className="text-sm font-medium">Features</p>
            <div className="grid grid-cols-2 gap-3">
              {FEATURES.map(({ icon: Icon, title, text }) => (
                <div key={title} className="flex items-center gap-3 rounded-lg bg-muted p-3">
                  <Icon className="h-4 w-4 text-blue-600" aria-hidden />
                  <div>
                    <p className="text-sm font-medium">{title}</p>
                    <p className="text-xs text-muted-foreground">{text}</p>
                  </div>
                </div>
              ))}
            </div>
          </div>
          <DefaultFolders />
          <p className="text-xs text-muted-foreground">{MANAGED_NOTE} Visit the Cloud Storage view to manage your files.</p>
        </>
      ) : (
        <div className="space-y-4">
          <div>
            <p className="font-medium">Enable Zizivido Cloud Storage</p>
            <p className="text-sm text-muted-foreground">
              Store your exports, documents, and files securely in the cloud. Access them from anywhere and share with your
              team.
            </p>
          </div>
          <ul className="space-y-1 text-sm">
            {["100 MB included with your plan", "Encrypted storage", "Team file sharing"].map((line) => (
              <li key={line} className="flex items-center gap-2">
                <Check className="h-4 w-4 text-green-600" aria-hidden /> {line}
              </li>
            ))}
          </ul>
          <Button disabled={activation.isPending} onClick={() => activation.mutate()}>
            {activation.isPending ? <Spinner className="h-4 w-4" /> : <Cloud className="h-4 w-4" aria-hidden />}
            {activation.isPending ? "Enabling..." : "Enable Cloud Storage"}
          </Button>
          {activation.isError && (
            <p role="alert" className="text-sm text-destructive">
              Failed to enable storage. Please try again.
            </p>
          )}
        </div>
      )}
    </SettingsCard>
  );
}
