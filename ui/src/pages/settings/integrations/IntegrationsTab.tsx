// The "integrations" tab (admins): outgoing e-mail, webhooks and cloud sync, one sub-tab each.
// A sub-tab's panel is created anew each time it is chosen, so it reads its data again and an
// unsaved form is lost.

import { Cloud, Mail, Webhook } from "lucide-react";
import { useState } from "react";
import { cn } from "../../../lib/cn";
import { TabHeading } from "../SettingsCard";
import { CloudSyncPanel } from "./CloudSyncPanel";
import { EmailSettingsPanel } from "./EmailSettingsPanel";
import { WebhooksPanel } from "./WebhooksPanel";

const SUB_TABS = [
  { id: "email", label: "Email", icon: Mail, panel: EmailSettingsPanel },
  { id: "webhooks", label: "Webhooks", icon: Webhook, panel: WebhooksPanel },
  { id: "cloud", label: "Cloud Sync", icon: Cloud, panel: CloudSyncPanel },
] as const;

type SubTab = (typeof SUB_TABS)[number]["id"];

export function IntegrationsTab() {
  const [chosen, setChosen] = useState<SubTab>("email");
  const Panel = SUB_TABS.find((tab) => tab.id === chosen)!.panel;
  return (
    <div className="space-y-6">
      <TabHeading title="Integrations" subtitle="Connect external services and configure integrations" />
      <div role="tablist" aria-label="Integrations" className="inline-flex gap-1 rounded-lg bg-muted p-1">
        {SUB_TABS.map(({ id, label, icon: Icon }) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={chosen === id}
            onClick={() => setChosen(id)}
            className={cn(
              "flex items-center gap-2 rounded-md px-3 py-1.5 text-sm font-medium",
              chosen === id ? "bg-background text-foreground shadow-sm" : "text-muted-foreground hover:text-foreground",
            )}
          >
            <Icon className="h-4 w-4" aria-hidden /> {label}
          </button>
        ))}
      </div>
      <div role="tabpanel" aria-label={SUB_TABS.find((tab) => tab.id === chosen)!.label}>
        <Panel key={chosen} />
      </div>
    </div>
  );
}
