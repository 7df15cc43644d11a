// Which page `currentView` shows; there is no URL routing.

import type { ComponentType } from "react";
import {
  AnalyticsPage,
  ClaimedLeadsPage,
  CloudStoragePage,
  DashboardPage,
  DeveloperConsolePage,
  LetterGeneratorPage,
  SettingsPage,
} from "../pages/placeholders";
import { LeadExplorerPage } from "../pages/explorer/LeadExplorerPage";
import type { View } from "../store/appStore";

const PAGES: Record<View, ComponentType> = {
  dashboard: DashboardPage,
  explorer: LeadExplorerPage,
  claimed: ClaimedLeadsPage,
  storage: CloudStoragePage,
  analytics: AnalyticsPage,
  "letter-generator": LetterGeneratorPage,
  settings: SettingsPage,
  dev: DeveloperConsolePage,
};

/** Any value that names no page shows the Dashboard. */
export function pageForView(view: string): ComponentType {
  return Object.hasOwn(PAGES, view) ? PAGES[view as View] : DashboardPage;
}
