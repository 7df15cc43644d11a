// The Settings page's tabs in rail order, whom each is shown to, and its icon.

import { Building2, FileCog, Info, Plug, Settings, User, Users, type LucideIcon } from "lucide-react";
import type { SettingsTab } from "../../store/appStore";

export interface SettingsTabInfo {
  id: SettingsTab;
  label: string;
  adminOnly: boolean;
  icon: LucideIcon;
}

export const SETTINGS_TABS: readonly SettingsTabInfo[] = [
  { id: "general", label: "General", adminOnly: false, icon: Settings },
  { id: "export-rules", label: "Export Rules", adminOnly: false, icon: FileCog },
  { id: "integrations", label: "Integrations", adminOnly: true, icon: Plug },
  { id: "team", label: "Team", adminOnly: true, icon: Users },
  { id: "tenant", label: "Tenant Account", adminOnly: true, icon: Building2 },
  { id: "user", label: "User Account", adminOnly: false, icon: User },
  { id: "about", label: "About", adminOnly: false, icon: Info },
];

/** The tabs a user with this role in the current tenant sees. */
export function visibleTabs(isAdmin: boolean): SettingsTabInfo[] {
  return SETTINGS_TABS.filter((tab) => isAdmin || !tab.adminOnly);
}
