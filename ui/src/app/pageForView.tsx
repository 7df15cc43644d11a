// Which page `currentView` shows; there is no URL routing. Each page's code is loaded when the
// page is first opened.

import type { View } from "../store/appStore";
import { lazyNamed, type LazyComponent } from "./lazyNamed";

const PAGES: Record<View, LazyComponent<object>> = {
  dashboard: lazyNamed(() => import("../pages/dashboard/DashboardPage"), "DashboardPage"),
  explorer: lazyNamed(() => import("../pages/explorer/LeadExplorerPage"), "LeadExplorerPage"),
  claimed: lazyNamed(() => import("../pages/claimed/ClaimedLeadsPage"), "ClaimedLeadsPage"),
  storage: lazyNamed(() => import("../pages/storage/CloudStoragePage"), "CloudStoragePage"),
  analytics: lazyNamed(() => import("../pages/analytics/AnalyticsPage"), "AnalyticsPage"),
  "letter-generator": lazyNamed(() => import("../pages/letters/LetterGeneratorPage"), "LetterGeneratorPage"),
  settings: lazyNamed(() => import("../pages/settings/SettingsPage"), "SettingsPage"),
  dev: lazyNamed(() => import("../pages/dev/DeveloperConsolePage"), "DeveloperConsolePage"),
};

/** Any value that names no page shows the Dashboard. */
export function pageForView(view: string): LazyComponent<object> {
  return Object.hasOwn(PAGES, view) ? PAGES[view as View] : PAGES.dashboard;
}
