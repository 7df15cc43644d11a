// The signed-in interface of a developer, opened on the Dev Tools page over the fake bridge,
// with users, tenants and plans that tests replace as they need.

import { fireEvent, screen, within } from "@testing-library/react";
import type { DevPlanInfo, DevQuotaInfo, DevTenantInfo, DevUserInfo } from "../../src/api/types";
import { SESSION, settle, startApp, type Answers } from "../support/renderApp";

export function devUser(n: number, fields: Partial<DevUserInfo> = {}): DevUserInfo {
  return {
    id: `u-${n}`,
    email: `user${n}@firm${n}.example`,
    first_name: `First${n}`,
    last_name: `Last${n}`,
    role: "member",
    tenant_id: `t-${n}`,
    tenant_name: `Firm ${n}`,
    created_at: "2026-01-05T12:00:00Z",
    ...fields,
  };
}

export function devTenant(n: number, fields: Partial<DevTenantInfo> = {}): DevTenantInfo {
  return {
    id: `t-${n}`,
    name: `Firm ${n}`,
    plan_id: "free",
    plan_name: "Free",
    created_at: "2026-01-05T12:00:00Z",
    user_count: 2,
    claimed_leads_count: 1234,
    ...fields,
  };
}

const NO_LIMITS = {
  max_leads_daily: null,
  max_leads_monthly: null,
  max_enrichments_daily: null,
  max_enrichments_monthly: null,
  max_exports_daily: null,
  max_address_validations_daily: null,
  max_address_validations_monthly: null,
  max_ai_generations_daily: null,
  max_ai_generations_monthly: null,
  max_presorts_daily: null,
  max_presorts_monthly: null,
  storage_enabled: false,
  max_storage_mb: null,
};

export function devPlan(id: string, name: string, fields: Partial<DevPlanInfo> = {}): DevPlanInfo {
  return { id, name, tenant_count: 0, ...NO_LIMITS, ...fields };
}

export const PLANS = [
  devPlan("free", "Free", { tenant_count: 3, max_leads_daily: 10, max_leads_monthly: 50, max_exports_daily: 0 }),
  devPlan("pro", "Pro", { tenant_count: 1, max_leads_daily: 1000, storage_enabled: true, max_storage_mb: 0 }),
];

export function quota(type: string, fields: Partial<DevQuotaInfo> = {}): DevQuotaInfo {
  return {
    tenant_id: "t-1",
    tenant_name: "Firm 1",
    quota_type: type,
    daily_usage: 0,
    daily_limit: 10,
    monthly_usage: 0,
    monthly_limit: 50,
    ...fields,
  };
}

/** A paged list answer over `total` records made by `make`, as the native side pages them. */
export function paged<T>(key: string, total: number, make: (n: number) => T) {
  return (args: Record<string, unknown>) => {
    const limit = (args.limit as number) ?? 50;
    const offset = (args.offset as number) ?? 0;
    const count = Math.max(0, Math.min(limit, total - offset));
    return { [key]: Array.from({ length: count }, (_, i) => make(offset + i + 1)), total };
  };
}

export async function flush() {
  for (let round = 0; round < 4; round++) await settle(1);
}

export async function openConsole(answers: Answers = {}) {
  const app = startApp({
    auth_get_session: SESSION,
    dev_check_access: true,
    dev_list_users: paged("users", 3, (n) => devUser(n)),
    dev_list_tenants: paged("tenants", 3, (n) => devTenant(n)),
    dev_list_plans: { plans: PLANS },
    dev_get_tenant_users: [],
    dev_get_quota_usage: { quotas: [] },
    ...answers,
  });
  await settle();
  fireEvent.click(within(screen.getByRole("complementary", { name: "Sidebar" })).getByRole("button", { name: "Dev Tools" }));
  await flush();
  return app;
}

export async function showTab(name: string) {
  fireEvent.click(screen.getByRole("tab", { name }));
  await flush();
}

export const button = (name: string | RegExp) => screen.getByRole("button", { name });
export const dialog = () => within(screen.getByRole("dialog"));
export const panel = (name: string) => within(screen.getByRole("complementary", { name }));
/** The body rows of the tab's table. */
export const bodyRows = () => within(screen.getByRole("table")).getAllByRole("row").slice(1);
