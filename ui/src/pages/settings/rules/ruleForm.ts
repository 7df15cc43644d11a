// The rule dialog's form: its values for a new rule and for a stored one, and the rule object
// built from it, the same for saving and for the live test.

import type { ExportRule, ExportRuleInput, RuleAction, RuleFallback } from "../../../api/types";
import type { ActionKind, FallbackKind, Operation, OutputFormat, RoundDirection, RuleLogic } from "./ruleCatalogue";

export interface ClauseForm {
  field: string;
  operator: string;
  value: string;
  case_sensitive: boolean;
}

export interface CalculationForm {
  sourceField: string;
  operation: Operation;
  operand: string;
  minClamp: string;
  maxClamp: string;
  decimals: string;
  unit: string;
  direction: RoundDirection;
  format: OutputFormat;
  inputIsCents: boolean;
}

/** The values the live test reads; every other one (name, column, ...) starts no test. */
export interface TestedForm {
  logic: RuleLogic;
  clauses: ClauseForm[];
  actionKind: ActionKind;
  calculation: CalculationForm;
  fixedValue: string;
  copiedField: string;
  template: string;
  fallbackKind: FallbackKind;
  defaultValue: string;
  fallbackField: string;
}

export interface RuleForm extends TestedForm {
  name: string;
  description: string;
  targetColumn: string;
  enabled: boolean;
}

export const emptyClause = (): ClauseForm => ({ field: "county", operator: "equals", value: "", case_sensitive: false });

export function newRuleForm(): RuleForm {
  return {
    name: "",
    description: "",
    targetColumn: "",
    enabled: true,
    logic: "and",
    clauses: [{ field: "county", operator: "equals", value: "Dauphin", case_sensitive: false }],
    actionKind: "calculation",
    calculation: {
      sourceField: "claim_amount",
      operation: "multiply",
      operand: "0.2",
      minClamp: "400",
      maxClamp: "1800",
      decimals: "2",
      unit: "none",
      direction: "nearest",
      format: "currency",
      inputIsCents: false,
    },
    fixedValue: "LVNV",
    copiedField: "case_type",
    template: "{county} - {case_type}",
    fallbackKind: "none",
    defaultValue: "",
    fallbackField: "claim_amount",
  };
}

const text = (value: number | null | undefined) => (value === null || value === undefined ? "" : String(value));

/** The form of a stored rule; the action kinds it does not use keep the new-rule values. */
export function formFromRule(rule: ExportRule): RuleForm {
  const form = newRuleForm();
  form.name = rule.name;
  form.description = rule.description ?? "";
  form.targetColumn = rule.target_column;
  form.enabled = rule.enabled;
  form.logic = rule.conditions.logic;
  form.clauses =
    rule.conditions.clauses.length > 0
      ? rule.conditions.clauses.map((clause) => ({
          field: clause.field,
          operator: clause.operator,
          value: clause.value ?? "",
          case_sensitive: clause.case_sensitive ?? false,
        }))
      : [emptyClause()];
  const action = rule.action;
  form.actionKind = action.type;
  if (action.type === "calculation")
    form.calculation = {
      sourceField: action.source_field,
      operation: action.operation,
      operand: String(action.operand),
      minClamp: text(action.min_clamp),
      maxClamp: text(action.max_clamp),
      decimals: text(action.round_decimals) || "2",
      unit: text(action.round_to_nearest) || "none",
      direction: action.round_direction ?? "nearest",
      format: action.output_format,
      inputIsCents: action.input_is_cents,
    };
  else if (action.type === "set_value") form.fixedValue = action.value;
  else if (action.type === "copy_field") form.copiedField = action.source_field;
  else form.template = action.template;
  const fallback = rule.fallback;
  form.fallbackKind = fallback.type;
  if (fallback.type === "default_value") form.defaultValue = fallback.value;
  if (fallback.type === "original_field") form.fallbackField = fallback.field;
  return form;
}

/** A decimal number read from the start of the text, as the browser reads one; NaN when none. */
const decimal = (value: string) => Number.parseFloat(value);

function calculationOf(c: CalculationForm): RuleAction {
  const operand = decimal(c.operand);
  const decimals = Number.parseInt(c.decimals, 10);
  const action: RuleAction = {
    type: "calculation",
    source_field: c.sourceField,
    operation: c.operation,
    operand: Number.isNaN(operand) ? 0 : operand,
    round_decimals: Number.isNaN(decimals) ? 2 : decimals,
    output_format: c.format,
    input_is_cents: c.inputIsCents,
  };
  // A clamp that does not read as a number counts as not set, like an empty one.
  if (!Number.isNaN(decimal(c.minClamp))) action.min_clamp = decimal(c.minClamp);
  if (!Number.isNaN(decimal(c.maxClamp))) action.max_clamp = decimal(c.maxClamp);
  if (c.unit !== "none") {
    action.round_to_nearest = Number(c.unit);
    action.round_direction = c.direction;
  }
  return action;
}

function actionOf(form: TestedForm): RuleAction {
  switch (form.actionKind) {
    case "calculation":
      return calculationOf(form.calculation);
    case "set_value":
      return { type: "set_value", value: form.fixedValue };
    case "copy_field":
      return { type: "copy_field", source_field: form.copiedField };
    default:
      return { type: "template", template: form.template };
  }
}

function fallbackOf(form: TestedForm): RuleFallback {
  switch (form.fallbackKind) {
    case "default_value":
      return { type: "default_value", value: form.defaultValue };
    case "original_field":
      return { type: "original_field", field: form.fallbackField };
    default:
      return { type: form.fallbackKind };
  }
}

export function ruleFromForm(form: RuleForm): ExportRuleInput {
  const rule: ExportRuleInput = {
    name: form.name.trim() || "Untitled Rule",
    target_column: form.targetColumn.trim() || "Custom_Field",
    conditions: {
      logic: form.logic,
      clauses: form.logic === "always" ? [] : form.clauses.map((clause) => ({ ...clause })),
    },
    action: actionOf(form),
    fallback: fallbackOf(form),
    enabled: form.enabled,
  };
  const description = form.description.trim();
  if (description) rule.description = description;
  return rule;
}

/** A text that changes exactly when a value the live test reads changes. */
export function testedKey(form: TestedForm, sample: Record<string, string>): string {
  const tested: TestedForm = {
    logic: form.logic,
    clauses: form.clauses,
    actionKind: form.actionKind,
    calculation: form.calculation,
    fixedValue: form.fixedValue,
    copiedField: form.copiedField,
    template: form.template,
    fallbackKind: form.fallbackKind,
    defaultValue: form.defaultValue,
    fallbackField: form.fallbackField,
  };
  return JSON.stringify([tested, sample]);
}

export const NAME_REQUIRED = "Please provide a name for this rule";
export const COLUMN_REQUIRED = "Please provide a target column header for this rule";

/** The validation failure of saving the form, or null when it may be saved. */
export function saveProblem(form: RuleForm): string | null {
  if (!form.name.trim()) return NAME_REQUIRED;
  if (!form.targetColumn.trim()) return COLUMN_REQUIRED;
  return null;
}
