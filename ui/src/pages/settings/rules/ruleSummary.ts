// One-line readings of a rule's conditions and action for the rule list.

import type { RuleAction, RuleConditionGroup } from "../../../api/types";

export function conditionSummary(conditions: RuleConditionGroup): string {
  if (conditions.logic === "always" || conditions.clauses.length === 0) return "Always Apply";
  return conditions.clauses
    .map((clause) => {
      // Only the first underscore: is_not_empty reads "is not_empty".
      const words = `${clause.field} ${clause.operator.replace("_", " ")}`;
      return clause.value ? `${words} "${clause.value}"` : words;
    })
    .join(` ${conditions.logic.toUpperCase()} `);
}

const SIGNS: Record<string, string> = { multiply: "×", percentage: "%", divide: "÷", add: "+" };

const isSet = (value: number | null | undefined): value is number => value !== null && value !== undefined;

function clampPart(min: number | null | undefined, max: number | null | undefined): string {
  if (isSet(min) && isSet(max)) return ` (min $${min}, max $${max})`;
  if (isSet(min)) return ` (min $${min})`;
  if (isSet(max)) return ` (max $${max})`;
  return "";
}

export function actionSummary(action: RuleAction): string {
  switch (action.type) {
    case "calculation":
      return `${action.source_field} ${SIGNS[action.operation] ?? "-"} ${Number(action.operand)}${clampPart(action.min_clamp, action.max_clamp)} → ${action.output_format}`;
    case "set_value":
      return `Set "${action.value}"`;
    case "copy_field":
      return `Copy from ${action.source_field}`;
    default:
      return `Template: "${action.template}"`;
  }
}

const KIND_LABELS: Record<string, string> = { calculation: "Calculation", set_value: "Constant", copy_field: "Field Copy" };

export const actionKindLabel = (action: RuleAction) => KIND_LABELS[action.type] ?? "Template";
