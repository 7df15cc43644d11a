// The signed-in interface opened on the Analytics page over the fake bridge, on a fixed clock,
// with a dashboard bundle that tests replace as they need.

import { fireEvent, screen, within } from "@testing-library/react";
import type { AnalyticsBundle, ChartDataPoint } from "../../src/api/types";
import { SESSION, settle, startApp, type Answers } from "../support/renderApp";

export const points = (...pairs: [string, number][]): ChartDataPoint[] => pairs.map(([label, value]) => ({ label, value }));

export const BUNDLE: AnalyticsBundle = {
  summary: {
    cases_filed_this_week: 321,
    cases_filed_this_month: 12345,
    cases_filed_this_year: 1234567,
    avg_daily_criminal: 0.4,
    avg_daily_traffic: 1234.6,
    avg_daily_civil: 2.5,
  },
  by_type: points(["Traffic", 900], ["Criminal", 700], ["Civil", 300]),
  by_county: points(["Allegheny", 500], ["Erie", 250]),
  by_court: points(["MDJ-05-2-01", 400]),
  over_time: [
    { date: "2026-W06", value: 20, case_type: "Criminal" },
    { date: "2026-W06", value: 30, case_type: "Traffic" },
    { date: "2026-W07", value: 25, case_type: "Criminal" },
  ],
  top_charges: points(["Retail Theft", 40]),
  top_plaintiffs: points(["Acme Holdings", 30], ["Riverside", 10]),
  case_status: points(["Active", 10]),
  generated_at: "2026-03-14T15:07:00Z",
};

export async function flush() {
  for (let round = 0; round < 4; round++) await settle(1);
}

/** Lets a failing query use up its four attempts (1 + 2 + 4 s of waiting). */
export async function exhaustRetries() {
  for (let round = 0; round < 4; round++) await settle(4000);
}

export async function openAnalytics(answers: Answers = {}) {
  const app = startApp({ auth_get_session: SESSION, analytics_get_dashboard_bundle: BUNDLE, ...answers });
  await settle();
  fireEvent.click(within(screen.getByRole("complementary", { name: "Sidebar" })).getByRole("button", { name: "Analytics" }));
  await flush();
  return app;
}

export const chart = (title: string) => within(screen.getByRole("region", { name: title }));
export const button = (name: string | RegExp) => screen.getByRole("button", { name });
