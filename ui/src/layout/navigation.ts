// The sidebar's entries, in order. "Dev Tools" is listed only for developers.

import {
  ChartColumn,
  Cloud,
  FileCheck,
  LayoutDashboard,
  Search,
  Settings,
  Terminal,
  WandSparkles,
  type LucideIcon,
} from "lucide-react";
import type { View } from "../store/appStore";

export interface NavEntry {
  label: string;
  view: View;
  icon: LucideIcon;
}

export const NAV_ENTRIES: readonly NavEntry[] = [
  { label: "Dashboard", view: "dashboard", icon: LayoutDashboard },
  { label: "Lead Explorer", view: "explorer", icon: Search },
  { label: "Claimed Leads", view: "claimed", icon: FileCheck },
  { label: "Cloud Storage", view: "storage", icon: Cloud },
  { label: "Analytics", view: "analytics", icon: ChartColumn },
  { label: "AI Letters", view: "letter-generator", icon: WandSparkles },
  { label: "Settings", view: "settings", icon: Settings },
];

export const DEV_ENTRY: NavEntry = { label: "Dev Tools", view: "dev", icon: Terminal };
