// What the rule dialog offers: lead fields (by the names the export fills), clause operators,
// the calculation's choices and the sample leads of the live tester.

export interface RuleField {
  id: string;
  label: string;
  numeric?: boolean;
}

export const RULE_FIELDS: readonly RuleField[] = [
  { id: "county", label: "County" },
  { id: "case_type", label: "Case Type" },
  { id: "case_status", label: "Case Status" },
  { id: "filing_date", label: "Filing Date" },
  { id: "docket_number", label: "Docket Number" },
  { id: "court_office", label: "Court Office" },
  { id: "judge_name", label: "Judge Name" },
  { id: "primary_charge", label: "Primary Charge" },
  { id: "claim_amount", label: "Claim Amount", numeric: true },
  { id: "plaintiff_name", label: "Plaintiff Name" },
  { id: "defendant_name", label: "Defendant Name" },
  { id: "defendant_first_name", label: "Defendant First Name" },
  { id: "defendant_last_name", label: "Defendant Last Name" },
  { id: "defendant_street", label: "Enriched Street" },
  { id: "defendant_city", label: "Enriched City" },
  { id: "defendant_state", label: "Enriched State" },
  { id: "defendant_zip", label: "Enriched Zip Code" },
  { id: "defendant_phone", label: "Phone" },
  { id: "defendant_email", label: "Email" },
  { id: "defendant_validated_street", label: "Validated Street" },
  { id: "defendant_validated_city", label: "Validated City" },
  { id: "defendant_validated_state", label: "Validated State" },
  { id: "defendant_validated_zip", label: "Validated Zip Code" },
  { id: "defendant_address_deliverable", label: "Address Deliverable (Yes/No)" },
  { id: "arresting_agency", label: "Arresting Agency" },
  { id: "township", label: "Township" },
  { id: "is_enriched", label: "Is Enriched (Yes/No)" },
  { id: "is_validated", label: "Is Validated (Yes/No)" },
];

export const NUMERIC_FIELDS = RULE_FIELDS.filter((field) => field.numeric);

export type Choices<T extends string = string> = readonly (readonly [T, string])[];

export const OPERATORS: Choices = [
  ["equals", "Equals (=)"],
  ["not_equals", "Not Equals (!=)"],
  ["is_one_of", "Is One Of (comma-separated list)"],
  ["is_not_one_of", "Is Not One Of (comma-separated list)"],
  ["contains", "Contains"],
  ["starts_with", "Starts With"],
  ["ends_with", "Ends With"],
  ["greater_than", "Greater Than (>)"],
  ["less_than", "Less Than (<)"],
  ["is_empty", "Is Empty / Blank"],
  ["is_not_empty", "Is Not Empty"],
  ["regex_match", "Regex Matches Pattern"],
];

/** Operators that compare with no value. */
export const VALUELESS_OPERATORS = ["is_empty", "is_not_empty"];
/** Operators for which letter case means nothing. */
export const CASELESS_OPERATORS = ["is_empty", "is_not_empty", "greater_than", "less_than"];
export const LIST_OPERATORS = ["is_one_of", "is_not_one_of"];

export type RuleLogic = "and" | "or" | "always";

export const LOGIC_CHOICES: Choices<RuleLogic> = [
  ["always", "Always Apply (No Condition)"],
  ["and", "Match ALL Conditions (AND)"],
  ["or", "Match ANY Condition (OR)"],
];

export type Operation = "multiply" | "percentage" | "divide" | "add" | "subtract";

export const OPERATIONS: Choices<Operation> = [
  ["multiply", "Multiply (×)"],
  ["percentage", "Percentage (%)"],
  ["divide", "Divide (÷)"],
  ["add", "Add (+)"],
  ["subtract", "Subtract (-)"],
];

export type OutputFormat = "currency" | "decimal" | "integer" | "pennies" | "raw";

export const OUTPUT_FORMATS: Choices<OutputFormat> = [
  // The engine writes a currency amount without grouping.
  ["currency", "Currency ($1234.56)"],
  ["decimal", "Decimal (1234.56)"],
  ["integer", "Integer / Round (1235)"],
  ["pennies", "Pennies / Cents (123456)"],
];

export type RoundDirection = "nearest" | "up" | "down";

export const ROUND_DIRECTIONS: Choices<RoundDirection> = [
  ["nearest", "Round to Nearest (Standard)"],
  ["up", "Round UP / Ceil (Always Round Up)"],
  ["down", "Round DOWN / Floor (Always Round Down)"],
];

export const ROUND_UNITS: Choices = [
  ["none", "None (Standard Decimal Rounding)"],
  ["1", "Nearest 1 (Whole Dollar)"],
  ["10", "Nearest 10 ($10, $20, $30...)"],
  ["50", "Nearest 50 ($50, $100, $150...)"],
  ["100", "Nearest 100 ($100, $200, $300...)"],
];

export type ActionKind = "calculation" | "set_value" | "copy_field" | "template";

export const ACTION_TABS: Choices<ActionKind> = [
  ["calculation", "Math Calculation"],
  ["set_value", "Set Fixed Value"],
  ["copy_field", "Copy Field"],
  ["template", "Template String"],
];

export type FallbackKind = "none" | "empty" | "default_value" | "original_field";

export const FALLBACK_CHOICES: Choices<FallbackKind> = [
  ["none", "Leave Blank / Empty Cell"],
  ["default_value", "Set Default Constant Value"],
  ["original_field", "Keep Original Field Value"],
];

export interface SamplePreset {
  label: string;
  lead: Record<string, string>;
}

export const SAMPLE_PRESETS: readonly SamplePreset[] = [
  {
    label: "Civil Claim ($5,000 in Dauphin)",
    lead: {
      county: "Dauphin",
      case_type: "Civil Action",
      case_status: "Active",
      claim_amount: "5000.00",
      plaintiff_name: "Midland Credit Management",
      defendant_name: "Jordan T. Whitaker",
      court_office: "MDJ-12-1-01",
    },
  },
  {
    label: "LVNV Debt Collection",
    lead: {
      county: "York",
      case_type: "Civil Action",
      case_status: "Active",
      claim_amount: "1250.50",
      plaintiff_name: "LVNV FUNDING LLC",
      defendant_name: "Priya N. Ramsey",
      court_office: "MDJ-19-2-01",
    },
  },
  {
    label: "Criminal Lead (DUI)",
    lead: {
      county: "Lancaster",
      case_type: "Criminal",
      case_status: "Active",
      primary_charge: "DUI: Gen Imp/Inc of Driving Safely - 1st Off",
      claim_amount: "0.00",
      plaintiff_name: "Commonwealth of Pennsylvania",
      defendant_name: "Marcus L. Bellamy",
    },
  },
];

/** The choices with `current` added, by its id, when it is not among them (a rule stored elsewhere). */
export function withCurrent<T extends string>(choices: Choices<T>, current: T): Choices<T> {
  return choices.some(([id]) => id === current) ? choices : [...choices, [current, current]];
}
