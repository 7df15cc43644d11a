// The Settings page: a rail of the tabs the user may see and the chosen tab's content, created
// anew each time the tab is chosen. A tab asked for from elsewhere (the banners' links) through
// the store's `settingsTab` is opened and the request cleared.

import { useEffect, useRef, useState, type ComponentType } from "react";
import { cn } from "../../lib/cn";
import { useAppStore, type SettingsTab } from "../../store/appStore";
import { AboutTab } from "./about/AboutTab";
import { TenantAccountTab } from "./account/TenantAccountTab";
import { UserAccountTab } from "./account/UserAccountTab";
import { GeneralTab } from "./general/GeneralTab";
import { IntegrationsTab } from "./integrations/IntegrationsTab";
import { ExportRulesTab } from "./rules/ExportRulesTab";
import { SETTINGS_TABS, visibleTabs, type SettingsTabInfo } from "./settingsTabs";
import { TeamTab } from "./team/TeamTab";

type TabProps = { isAdmin: boolean; label: string };

const TAB_CONTENT: Record<SettingsTab, ComponentType<TabProps>> = {
  general: GeneralTab,
  "export-rules": ExportRulesTab,
  integrations: IntegrationsTab,
  team: TeamTab,
  tenant: TenantAccountTab,
  user: UserAccountTab,
  about: AboutTab,
};

function RailBadge({ tab }: { tab: SettingsTabInfo }) {
  const invites = useAppStore((state) => state.pendingInvites.length);
  const updateAvailable = useAppStore((state) => state.updateAvailable);
  if (tab.id === "user" && invites > 0)
    return (
      <span data-testid="rail-badge" className="ml-auto flex h-5 min-w-5 items-center justify-center rounded-full bg-blue-600 px-1.5 text-xs font-semibold text-white">
        {invites}
      </span>
    );
  if (tab.id === "about" && updateAvailable)
    return (
      <span data-testid="rail-badge" className="ml-auto flex h-5 min-w-5 items-center justify-center rounded-full bg-linear-to-r from-purple-500 to-fuchsia-500 px-1.5 text-xs font-semibold text-white">
        !
      </span>
    );
  return null;
}

export function SettingsPage() {
  const isAdmin = useAppStore((state) => state.user?.role === "admin");
  const requested = useAppStore((state) => state.settingsTab);
  const setSettingsTab = useAppStore((state) => state.setSettingsTab);
  const [chosen, setChosen] = useState<SettingsTab>(requested ?? "general");
  // Each choice is a new content, even of the tab already shown.
  const [generation, setGeneration] = useState(0);

  const choose = (tab: SettingsTab) => {
    setChosen(tab);
    setGeneration((n) => n + 1);
  };

  // A request present at creation chose the first tab already; later ones choose anew.
  const atCreation = useRef(requested);
  useEffect(() => {
    if (requested === null) return;
    if (atCreation.current === requested) atCreation.current = null;
    else choose(requested);
    setSettingsTab(null);
  }, [requested, setSettingsTab]);

  const tab = SETTINGS_TABS.find((t) => t.id === chosen)!;
  const Content = TAB_CONTENT[chosen];
  return (
    <section aria-label="Settings" className="flex min-h-full">
      <nav aria-label="Settings tabs" className="w-56 shrink-0 border-r border-border p-4">
        <h1 className="mb-4 px-3 text-xl font-bold tracking-tight">Settings</h1>
        <ul className="space-y-1">
          {visibleTabs(isAdmin).map((t) => {
            const Icon = t.icon;
            const current = t.id === chosen;
            return (
              <li key={t.id}>
                <button
                  type="button"
                  aria-current={current ? "page" : undefined}
                  onClick={() => choose(t.id)}
                  className={cn(
                    "flex w-full items-center gap-3 rounded-lg px-3 py-2 text-left text-sm font-medium",
                    current ? "bg-primary text-primary-foreground" : "text-foreground/75 hover:bg-accent hover:text-foreground",
                  )}
                >
                  <Icon className="h-4 w-4 shrink-0" aria-hidden />
                  <span className="truncate">{t.label}</span>
                  <RailBadge tab={t} />
                </button>
              </li>
            );
          })}
        </ul>
      </nav>
      <div className="min-w-0 flex-1 p-8">
        <div className="mx-auto max-w-4xl">
          {(!tab.adminOnly || isAdmin) && <Content key={`${chosen}-${generation}`} isAdmin={isAdmin} label={tab.label} />}
        </div>
      </div>
    </section>
  );
}
