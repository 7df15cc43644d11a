import { fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ExportRule, ExportRuleInput, RuleTestRequest, RuleTestResult } from "../../src/api/types";
import { formFromRule, newRuleForm, ruleFromForm, type RuleForm } from "../../src/pages/settings/rules/ruleForm";
import { deferred, rejectWith, type Answers } from "../support/renderApp";
import { flush, type } from "./settingsApp";
import { CALCULATION, MATCHED, openRulesTab, row, SENT_CALCULATION, storedRule } from "./ruleFixtures";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const NEW_RULE_ACTION = SENT_CALCULATION;

describe("the rule object built from the form", () => {
  const form = (change: (f: RuleForm) => void = () => {}) => {
    const f = newRuleForm();
    change(f);
    return f;
  };
  const calc = (change: (c: RuleForm["calculation"]) => void) => ruleFromForm(form((f) => change(f.calculation))).action;

  it("of a new rule: placeholders for the blank name and column, no description, the default clause and calculation", () => {
    expect(ruleFromForm(newRuleForm())).toEqual({
      name: "Untitled Rule",
      target_column: "Custom_Field",
      conditions: { logic: "and", clauses: [{ field: "county", operator: "equals", value: "Dauphin", case_sensitive: false }] },
      action: NEW_RULE_ACTION,
      fallback: { type: "none" },
      enabled: true,
    });
  });

  it("trims the texts, keeps a description, sends no override flag or order", () => {
    const rule = ruleFromForm(
      form((f) => {
        f.name = "  Fee  ";
        f.targetColumn = " Calculated_Fee ";
        f.description = "  Twenty percent ";
        f.enabled = false;
      }),
    );
    expect(rule).toMatchObject({ name: "Fee", target_column: "Calculated_Fee", description: "Twenty percent", enabled: false });
    expect(Object.keys(rule).sort()).toEqual(["action", "conditions", "description", "enabled", "fallback", "name", "target_column"]);
  });

  it('mode "always" sends no clauses, whatever rows the form holds', () => {
    expect(ruleFromForm(form((f) => (f.logic = "always"))).conditions).toEqual({ logic: "always", clauses: [] });
    const or = ruleFromForm(form((f) => ((f.logic = "or"), f.clauses.push({ field: "township", operator: "is_empty", value: "", case_sensitive: true }))));
    expect(or.conditions.clauses).toHaveLength(2);
    expect(or.conditions.clauses[1]).toEqual({ field: "township", operator: "is_empty", value: "", case_sensitive: true });
  });

  it.each<[string, (c: RuleForm["calculation"]) => void, Record<string, unknown>]>([
    ["an operand that is no number sends 0", (c) => (c.operand = "abc"), { operand: 0 }],
    ["a decimal operand", (c) => (c.operand = "12.5"), { operand: 12.5 }],
    ["empty decimals send 2", (c) => (c.decimals = ""), { round_decimals: 2 }],
    ["decimals read as an integer", (c) => (c.decimals = "4"), { round_decimals: 4 }],
    ["a unit sends the unit and the direction", (c) => ((c.unit = "10"), (c.direction = "up")), { round_to_nearest: 10, round_direction: "up" }],
  ])("calculation: %s", (_, change, expected) => {
    expect(calc(change)).toMatchObject(expected);
  });

  it.each<[string, (c: RuleForm["calculation"]) => void, string[]]>([
    ["an empty minimum sends no min_clamp", (c) => (c.minClamp = ""), ["min_clamp"]],
    ["empty clamps send neither", (c) => ((c.minClamp = ""), (c.maxClamp = "")), ["min_clamp", "max_clamp"]],
    ['unit "none" sends no rounding, whatever the direction', (c) => (c.direction = "down"), ["round_to_nearest", "round_direction"]],
  ])("calculation: %s", (_, change, absent) => {
    const action = calc(change);
    for (const key of absent) expect(action).not.toHaveProperty(key);
  });

  it.each<[string, (f: RuleForm) => void, Pick<ExportRuleInput, "action"> | Pick<ExportRuleInput, "fallback">]>([
    ["a fixed value", (f) => (f.actionKind = "set_value"), { action: { type: "set_value", value: "LVNV" } }],
    ["a copied field", (f) => (f.actionKind = "copy_field"), { action: { type: "copy_field", source_field: "case_type" } }],
    ["a template", (f) => (f.actionKind = "template"), { action: { type: "template", template: "{county} - {case_type}" } }],
    ["a default value", (f) => ((f.fallbackKind = "default_value"), (f.defaultValue = "0.00")), { fallback: { type: "default_value", value: "0.00" } }],
    ["the original field", (f) => (f.fallbackKind = "original_field"), { fallback: { type: "original_field", field: "claim_amount" } }],
  ])("%s", (_, change, expected) => {
    expect(ruleFromForm(form(change))).toMatchObject(expected);
  });
});

describe("the form of a stored rule", () => {
  it("a calculation without clamps, decimals or unit shows empty clamps, 2 and none", () => {
    const rule = storedRule({ action: { ...CALCULATION, min_clamp: null, max_clamp: null, round_decimals: null }, description: null });
    const f = formFromRule(rule);
    expect(f.calculation).toMatchObject({ minClamp: "", maxClamp: "", decimals: "2", unit: "none", direction: "nearest", operand: "0.2" });
    expect(f.description).toBe("");
    expect(ruleFromForm(f).action).not.toHaveProperty("min_clamp");
  });

  it('a "set_value" rule keeps the calculation at the new-rule values, which switching to it sends', () => {
    const f = formFromRule(storedRule({ action: { type: "set_value", value: "VIP" }, fallback: { type: "empty" } }));
    expect(f.fixedValue).toBe("VIP");
    expect(f.calculation).toEqual(newRuleForm().calculation);
    expect(ruleFromForm(f).fallback).toEqual({ type: "empty" });
    f.actionKind = "calculation";
    expect(ruleFromForm(f).action).toEqual(NEW_RULE_ACTION);
  });

  it("keeps the clauses' case flags; a rule without clauses gets one empty county clause", () => {
    const exact = storedRule({ conditions: { logic: "or", clauses: [{ field: "plaintiff_name", operator: "contains", value: "LVNV", case_sensitive: true }] } });
    expect(formFromRule(exact).clauses).toEqual([{ field: "plaintiff_name", operator: "contains", value: "LVNV", case_sensitive: true }]);
    const none = storedRule({ conditions: { logic: "always", clauses: [] } });
    expect(formFromRule(none).clauses).toEqual([{ field: "county", operator: "equals", value: "", case_sensitive: false }]);
  });

  it("reads a rounding unit and direction back", () => {
    const f = formFromRule(storedRule({ action: { ...CALCULATION, round_to_nearest: 50, round_direction: "down" } }));
    expect(f.calculation).toMatchObject({ unit: "50", direction: "down" });
    expect(ruleFromForm(f).action).toMatchObject({ round_to_nearest: 50, round_direction: "down" });
  });
});

// ---- The dialog on screen ----

const dialog = () => within(screen.getByRole("dialog"));
const tester = () => within(screen.getByRole("region", { name: "Live Rule Tester" }));
const testCalls = (app: Awaited<ReturnType<typeof openRulesTab>>) => app.callsOf("test_export_rule").map((call) => (call.args as { request: RuleTestRequest }).request);

/** The native test's answer: matched when the sample's county is Dauphin, the fallback otherwise. */
function judge({ request }: { request: RuleTestRequest }): RuleTestResult {
  const column = request.rule.target_column;
  return request.sample_lead.county === "Dauphin"
    ? { matched: true, output_value: "$1000.00", explanation: `Conditions matched successfully. Output calculated for column '${column}'.` }
    : { matched: false, output_value: "", explanation: `Conditions did not match. Fallback value applied for column '${column}'.` };
}

async function openNew(answers: Answers = {}) {
  const app = await openRulesTab({ test_export_rule: judge, ...answers });
  fireEvent.click(screen.getByRole("button", { name: "Add Export Rule" }));
  await flush();
  return app;
}

const click = async (element: HTMLElement) => {
  fireEvent.click(element);
  await flush();
};
const edit = async (element: HTMLElement, value: string) => {
  type(element, value);
  await flush();
};

describe("the live tester", () => {
  it("tests the default rule against the first preset on opening", async () => {
    const app = await openNew();
    expect(dialog().getByRole("heading", { name: "New Export Rule" })).toBeInTheDocument();
    expect(testCalls(app)).toEqual([
      {
        rule: ruleFromForm(newRuleForm()),
        sample_lead: {
          county: "Dauphin",
          case_type: "Civil Action",
          case_status: "Active",
          claim_amount: "5000.00",
          plaintiff_name: "Midland Credit Management",
          defendant_name: expect.any(String),
          court_office: "MDJ-12-1-01",
        },
      },
    ]);
    expect(tester().getByTestId("tester-state")).toHaveTextContent("Matched Condition");
    expect(tester().getByTestId("tester-output")).toHaveTextContent("$1000.00");
    expect(tester().getByText(/^Target Column:/)).toHaveTextContent("Target Column: Custom_Field");
    expect(tester().getByTestId("tester-explanation")).toHaveTextContent("Conditions matched successfully. Output calculated for column 'Custom_Field'.");
  });

  it('shows "Ready", "..." and the hint before the first answer, "Evaluating..." while it runs', async () => {
    const answer = deferred<RuleTestResult>();
    await openNew({ test_export_rule: () => answer.promise });
    expect(tester().getByTestId("tester-state")).toHaveTextContent("Evaluating...");
    expect(tester().getByTestId("tester-output")).toHaveTextContent("...");
    expect(tester().getByTestId("tester-explanation")).toHaveTextContent("Adjust rules or sample values to see instant evaluation results.");
    answer.resolve(MATCHED);
    await flush();
    expect(tester().getByTestId("tester-state")).toHaveTextContent("Matched Condition");
  });

  it("the third preset gives the fallback with an empty output", async () => {
    const app = await openNew();
    await click(tester().getByRole("button", { name: "Criminal Lead (DUI)" }));
    expect(testCalls(app).at(-1)?.sample_lead).toMatchObject({ county: "Lancaster", case_type: "Criminal", primary_charge: "DUI: Gen Imp/Inc of Driving Safely - 1st Off" });
    expect(tester().getByTestId("tester-state")).toHaveTextContent("Fallback Applied");
    expect(tester().getByTestId("tester-output")).toHaveTextContent("<Empty / Blank>");
    expect(tester().getByLabelText("primary_charge")).toHaveValue("DUI: Gen Imp/Inc of Driving Safely - 1st Off");
  });

  it("a failing test shows the error as a fallback and does not block saving", async () => {
    const app = await openNew({ test_export_rule: rejectWith("invalid type: null, expected f64"), create_export_rule: () => storedRule() });
    expect(tester().getByTestId("tester-state")).toHaveTextContent("Fallback Applied");
    expect(tester().getByTestId("tester-output")).toHaveTextContent("<Empty / Blank>");
    expect(tester().getByTestId("tester-explanation")).toHaveTextContent("Test Error: invalid type: null, expected f64");
    await edit(dialog().getByLabelText(/^Rule Name/), "Fee");
    await edit(dialog().getByLabelText(/^Target Column Header/), "Fee");
    await click(dialog().getByRole("button", { name: "Create Rule" }));
    expect(app.callsOf("create_export_rule")).toHaveLength(1);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("name, description, column and the active switch start no test; the next test names the new column", async () => {
    const app = await openNew();
    await edit(dialog().getByLabelText(/^Rule Name/), "Fee");
    await edit(dialog().getByLabelText(/^Description/), "Twenty percent");
    await edit(dialog().getByLabelText(/^Target Column Header/), "Calculated_Fee");
    await click(dialog().getByRole("switch", { name: "Rule Active:" }));
    expect(testCalls(app)).toHaveLength(1);
    expect(tester().getByText(/^Target Column:/)).toHaveTextContent("Target Column: Calculated_Fee");
    await edit(dialog().getByRole("textbox", { name: "Value" }), "Dauphin ");
    expect(testCalls(app)).toHaveLength(2);
    expect(testCalls(app)[1].rule).toMatchObject({ name: "Fee", target_column: "Calculated_Fee", description: "Twenty percent", enabled: false });
    expect(tester().getByTestId("tester-explanation")).toHaveTextContent("column 'Calculated_Fee'");
  });

  const field = (label: string | RegExp) => dialog().getByLabelText(label);
  it.each<[string, () => Promise<void>]>([
    ["the condition mode", () => edit(dialog().getByRole("combobox", { name: "Condition Mode" }), "or")],
    ["a clause's field", () => edit(dialog().getByRole("combobox", { name: "Field" }), "township")],
    ["a clause's operator", () => edit(dialog().getByRole("combobox", { name: "Operator" }), "contains")],
    ["a clause's case", () => click(dialog().getByTitle("Toggle Case Sensitivity"))],
    ["an added clause", () => click(dialog().getByRole("button", { name: "Add Condition Clause" }))],
    ["the action kind", () => click(dialog().getByRole("tab", { name: "Template String" }))],
    ["the operand", () => edit(field(/^Operand/), "0.25")],
    ["the maximum", () => edit(field(/^Max Clamp/), "1500")],
    ["the output format", () => edit(field("Output Format"), "decimal")],
    ["the unit", () => edit(field("Nearest Unit Target"), "50")],
    ["the rounding mode", () => edit(field("Nearest Unit Rounding Mode"), "up")],
    ["the cents switch", () => click(dialog().getByRole("switch", { name: /raw cents/ }))],
    ["the fallback kind", () => edit(dialog().getByRole("combobox", { name: "Fallback" }), "default_value")],
    ["a sample field", () => edit(tester().getByLabelText("claim_amount"), "100.00")],
  ])("a change of %s runs one test", async (_, change) => {
    const app = await openNew();
    await change();
    expect(testCalls(app)).toHaveLength(2);
  });

  it("values of the other action kinds and of the fallback run tests too", async () => {
    const app = await openNew();
    await click(dialog().getByRole("tab", { name: "Set Fixed Value" }));
    await edit(field("Fixed Value to Output"), "VIP");
    await click(dialog().getByRole("tab", { name: "Copy Field" }));
    await edit(field("Source Field to Duplicate"), "plaintiff_name");
    await edit(dialog().getByRole("combobox", { name: "Fallback" }), "default_value");
    await edit(dialog().getByRole("textbox", { name: "Default value" }), "0.00");
    await edit(dialog().getByRole("combobox", { name: "Fallback" }), "original_field");
    await edit(dialog().getByRole("combobox", { name: "Fallback field" }), "county");
    expect(testCalls(app)).toHaveLength(9);
    expect(testCalls(app).at(-1)?.rule).toMatchObject({
      action: { type: "copy_field", source_field: "plaintiff_name" },
      fallback: { type: "original_field", field: "county" },
    });
  });
});

describe("the clause rows", () => {
  it("the case button flips the flag the engine reads", async () => {
    const app = await openNew();
    const toggle = dialog().getByTitle("Toggle Case Sensitivity");
    expect(toggle).toHaveTextContent("aA (Any Case)");
    await click(toggle);
    expect(toggle).toHaveTextContent("AA (Exact Case)");
    expect(testCalls(app).at(-1)?.rule.conditions.clauses).toEqual([{ field: "county", operator: "equals", value: "Dauphin", case_sensitive: true }]);
  });

  it("value and case controls follow the operator; the only row cannot be removed; later rows lead with the logic word", async () => {
    await openNew();
    const condition = (n: number) => within(dialog().getByRole("listitem", { name: `Condition ${n}` }));
    expect(condition(1).getByText("IF")).toBeInTheDocument();
    expect(condition(1).getByRole("button", { name: "Remove condition" })).toBeDisabled();
    await edit(condition(1).getByRole("combobox", { name: "Operator" }), "is_one_of");
    expect(condition(1).getByRole("textbox", { name: "Value" })).toHaveAttribute("placeholder", "e.g., Dauphin, Allegheny, York");
    await edit(condition(1).getByRole("combobox", { name: "Operator" }), "greater_than");
    expect(condition(1).getByRole("textbox", { name: "Value" })).toHaveAttribute("placeholder", "Value to match...");
    expect(condition(1).queryByTitle("Toggle Case Sensitivity")).toBeNull();
    await edit(condition(1).getByRole("combobox", { name: "Operator" }), "is_empty");
    expect(condition(1).queryByRole("textbox", { name: "Value" })).toBeNull();
    await click(dialog().getByRole("button", { name: "Add Condition Clause" }));
    expect(condition(2).getByText("AND")).toBeInTheDocument();
    expect(condition(2).getByRole("textbox", { name: "Value" })).toHaveValue("");
    expect(condition(1).getByRole("button", { name: "Remove condition" })).toBeEnabled();
    await edit(dialog().getByRole("combobox", { name: "Condition Mode" }), "or");
    expect(condition(2).getByText("OR")).toBeInTheDocument();
  });

  it('"always" hides the rows and switching back shows them again', async () => {
    const app = await openNew();
    await edit(dialog().getByRole("textbox", { name: "Value" }), "York");
    await edit(dialog().getByRole("combobox", { name: "Condition Mode" }), "always");
    expect(dialog().queryByRole("listitem", { name: "Condition 1" })).toBeNull();
    expect(testCalls(app).at(-1)?.rule.conditions).toEqual({ logic: "always", clauses: [] });
    await edit(dialog().getByRole("combobox", { name: "Condition Mode" }), "and");
    expect(dialog().getByRole("textbox", { name: "Value" })).toHaveValue("York");
  });
});

describe("the calculation tab", () => {
  it("the operand's hint follows the operation; decimals are off for whole-number formats; only numeric sources are offered", async () => {
    await openNew();
    const operand = () => dialog().getByLabelText(/^Operand/);
    expect(operand().id).toBe(dialog().getByText("Operand (e.g., 0.2 for 20%)").closest("label")?.htmlFor);
    await edit(dialog().getByLabelText("Operation"), "percentage");
    expect(dialog().getByText("Operand (e.g., 20)")).toBeInTheDocument();
    await edit(dialog().getByLabelText("Operation"), "divide");
    expect(dialog().getByText("Operand")).toBeInTheDocument();
    expect(dialog().getByLabelText("Decimal Places")).toBeEnabled();
    for (const format of ["integer", "pennies"]) {
      await edit(dialog().getByLabelText("Output Format"), format);
      expect(dialog().getByLabelText("Decimal Places")).toBeDisabled();
    }
    const sources = within(dialog().getByLabelText("Source Number Field")).getAllByRole("option");
    expect(sources.map((option) => option.textContent)).toEqual(["Claim Amount"]);
    const fields = within(dialog().getByRole("combobox", { name: "Field" })).getAllByRole("option");
    expect(fields.map((option) => option.getAttribute("value"))).toContain("defendant_validated_zip");
    expect(fields).toHaveLength(28);
  });
});

describe("saving", () => {
  it.each([
    ["a name of blanks", "   ", "Fee", "Please provide a name for this rule"],
    ["a blank column", "Fee", "  ", "Please provide a target column header for this rule"],
  ])("%s stops with its text and sends nothing", async (_, name, column, text) => {
    const app = await openNew({ create_export_rule: () => storedRule() });
    await edit(dialog().getByLabelText(/^Rule Name/), name);
    await edit(dialog().getByLabelText(/^Target Column Header/), column);
    await click(dialog().getByRole("button", { name: "Create Rule" }));
    expect(dialog().getByRole("alert")).toHaveTextContent(text);
    expect(app.callsOf("create_export_rule")).toHaveLength(0);
  });

  it("creates the rule as built, closes and reads the list again", async () => {
    const app = await openNew({ create_export_rule: () => storedRule() });
    await edit(dialog().getByLabelText(/^Rule Name/), " Fee ");
    await edit(dialog().getByLabelText(/^Target Column Header/), "Calculated_Fee");
    await click(dialog().getByRole("button", { name: "Create Rule" }));
    expect(app.callsOf("create_export_rule").map((call) => call.args)).toEqual([
      { rule: { ...ruleFromForm(newRuleForm()), name: "Fee", target_column: "Calculated_Fee" } },
    ]);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(app.callsOf("get_export_rules")).toHaveLength(2);
  });

  it('a refusal stays in the open dialog with the form unchanged; "Saving..." disables both buttons meanwhile', async () => {
    const answer = deferred<ExportRule>();
    const app = await openNew({ create_export_rule: () => answer.promise });
    await edit(dialog().getByLabelText(/^Rule Name/), "Fee");
    await edit(dialog().getByLabelText(/^Target Column Header/), "Fee");
    await click(dialog().getByRole("button", { name: "Create Rule" }));
    expect(dialog().getByRole("button", { name: "Saving..." })).toBeDisabled();
    expect(dialog().getByRole("button", { name: "Cancel" })).toBeDisabled();
    answer.reject("Database error: value too long for type character varying(255)");
    await flush();
    expect(dialog().getByRole("alert")).toHaveTextContent("Database error: value too long for type character varying(255)");
    expect(dialog().getByLabelText(/^Rule Name/)).toHaveValue("Fee");
    expect(dialog().getByRole("button", { name: "Create Rule" })).toBeEnabled();
    expect(screen.queryByRole("region", { name: "Configured Export Rules" })?.querySelector("[role=alert]") ?? null).toBeNull();
    expect(app.callsOf("get_export_rules")).toHaveLength(1);
    await click(dialog().getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("editing fills the form from the rule, exact case included, and updates it by id", async () => {
    const rule = storedRule({
      name: "LVNV",
      target_column: "Plaintiff_Short_Name",
      conditions: { logic: "and", clauses: [{ field: "plaintiff_name", operator: "contains", value: "LVNV", case_sensitive: true }] },
      action: { type: "set_value", value: "LVNV" },
      fallback: { type: "original_field", field: "plaintiff_name" },
    });
    const app = await openRulesTab({ get_export_rules: [rule], test_export_rule: judge, update_export_rule: () => rule });
    await click(row("LVNV").getByRole("button", { name: "Edit Rule" }));
    expect(dialog().getByRole("heading", { name: "Edit Export Rule" })).toBeInTheDocument();
    expect(dialog().getByLabelText(/^Rule Name/)).toHaveValue("LVNV");
    expect(dialog().getByTitle("Toggle Case Sensitivity")).toHaveTextContent("AA (Exact Case)");
    expect(dialog().getByRole("tab", { name: "Set Fixed Value" })).toHaveAttribute("aria-selected", "true");
    expect(dialog().getByRole("combobox", { name: "Fallback field" })).toHaveValue("plaintiff_name");
    await click(dialog().getByRole("tab", { name: "Math Calculation" }));
    expect(dialog().getByLabelText(/^Min Clamp/)).toHaveValue(400);
    await click(dialog().getByRole("button", { name: "Update Rule" }));
    expect(app.callsOf("update_export_rule").map((call) => call.args)).toEqual([
      {
        ruleId: rule.id,
        rule: {
          name: "LVNV",
          target_column: "Plaintiff_Short_Name",
          conditions: rule.conditions,
          action: NEW_RULE_ACTION,
          fallback: { type: "original_field", field: "plaintiff_name" },
          enabled: true,
        },
      },
    ]);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("a calculation rule without clamps opens with empty clamp inputs; reopening forgets the edits", async () => {
    const rule = storedRule({ name: "Fee", action: { ...CALCULATION, min_clamp: null, max_clamp: null } });
    await openRulesTab({ get_export_rules: [rule], test_export_rule: judge });
    await click(row("Fee").getByRole("button", { name: "Edit Rule" }));
    expect(dialog().getByLabelText(/^Min Clamp/)).toHaveValue(null);
    expect(dialog().getByLabelText(/^Max Clamp/)).toHaveValue(null);
    await edit(dialog().getByLabelText(/^Rule Name/), "Changed");
    await click(dialog().getByRole("button", { name: "Cancel" }));
    await click(screen.getByRole("button", { name: "Add Export Rule" }));
    expect(dialog().getByLabelText(/^Rule Name/)).toHaveValue("");
    expect(dialog().getByLabelText(/^Min Clamp/)).toHaveValue(400);
  });
});
