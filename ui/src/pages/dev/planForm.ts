// The plan form's values and how they map to and from the plan records: a limit field holds a
// number or a text, and an empty, "∞" or unreadable field means unlimited (null).

import type { DevCreatePlanRequest, DevPlanInfo, DevPlanLimits, DevUpdatePlanRequest } from "../../api/types";
import type { NumberValue } from "../../components/NumberInput";

export type LimitKey = Exclude<keyof DevPlanLimits, "storage_enabled" | "max_storage_mb">;

/** The limit fields of the form, in order, with their labels. */
export const LIMIT_FIELDS: readonly (readonly [LimitKey, string])[] = [
  ["max_leads_daily", "Leads Daily"],
  ["max_leads_monthly", "Leads Monthly"],
  ["max_enrichments_daily", "Enrichments Daily"],
  ["max_enrichments_monthly", "Enrichments Monthly"],
  ["max_exports_daily", "Exports Daily"],
  ["max_address_validations_daily", "Validations Daily"],
  ["max_address_validations_monthly", "Validations Monthly"],
  ["max_ai_generations_daily", "AI Generations Daily"],
  ["max_ai_generations_monthly", "AI Generations (6 mo)"],
  ["max_presorts_daily", "Presorts Daily"],
  ["max_presorts_monthly", "Presorts Monthly"],
];

/** The limits a plan card lists, with their labels. */
export const CARD_LINES: readonly (readonly [LimitKey, string])[] = [
  ["max_leads_daily", "Leads Daily:"],
  ["max_leads_monthly", "Leads Monthly:"],
  ["max_enrichments_daily", "Enrichments Daily:"],
  ["max_enrichments_monthly", "Enrichments Monthly:"],
  ["max_exports_daily", "Exports Daily:"],
  ["max_ai_generations_daily", "AI Letters Daily:"],
  ["max_ai_generations_monthly", "AI Letters (6 mo):"],
];

/** The largest limit the native side takes (a 32-bit integer). */
export const LIMIT_MAX = 2147483647;

export interface PlanFormValues {
  name: string;
  limits: Record<LimitKey, NumberValue>;
  storage_enabled: boolean;
  max_storage_mb: NumberValue;
}

/** A field's value as the request sends it: null for unlimited, else its whole number. */
export function fieldToLimit(value: NumberValue): number | null {
  if (typeof value === "number") return Number.isFinite(value) ? Math.trunc(value) : null;
  const text = value.trim();
  if (text === "" || text === "∞") return null;
  const n = Number(text);
  return Number.isFinite(n) ? Math.trunc(n) : null;
}

const limitToField = (limit: number | null | undefined): NumberValue => (limit === null || limit === undefined ? "" : limit);

export function emptyPlanForm(): PlanFormValues {
  return {
    name: "",
    limits: Object.fromEntries(LIMIT_FIELDS.map(([key]) => [key, ""])) as Record<LimitKey, NumberValue>,
    storage_enabled: false,
    max_storage_mb: "",
  };
}

export function planToForm(plan: DevPlanInfo): PlanFormValues {
  return {
    name: plan.name,
    limits: Object.fromEntries(LIMIT_FIELDS.map(([key]) => [key, limitToField(plan[key])])) as Record<LimitKey, NumberValue>,
    storage_enabled: plan.storage_enabled === true,
    max_storage_mb: limitToField(plan.max_storage_mb),
  };
}

function formLimits(form: PlanFormValues): DevPlanLimits {
  const limits = Object.fromEntries(LIMIT_FIELDS.map(([key]) => [key, fieldToLimit(form.limits[key])])) as Record<LimitKey, number | null>;
  // The storage limit is sent while storage is off too.
  return { ...limits, storage_enabled: form.storage_enabled, max_storage_mb: fieldToLimit(form.max_storage_mb) };
}

export function createPlanRequest(form: PlanFormValues): DevCreatePlanRequest {
  return { name: form.name, ...formLimits(form) };
}

/** Every limit is sent, so that a field emptied makes its limit unlimited. */
export function updatePlanRequest(planId: string, form: PlanFormValues): DevUpdatePlanRequest {
  return { plan_id: planId, name: form.name, ...formLimits(form) };
}
