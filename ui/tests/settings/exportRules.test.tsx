import { fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ExportRule, RuleAction, RuleConditionGroup } from "../../src/api/types";
import { actionKindLabel, actionSummary, conditionSummary } from "../../src/pages/settings/rules/ruleSummary";
import { deferred, rejectWith } from "../support/renderApp";
import { flush } from "./settingsApp";
import { banner, CALCULATION, openRulesTab, type CalculationAction, row, rowNames, SENT_CALCULATION, storedRule } from "./ruleFixtures";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const press = async (name: string) => {
  fireEvent.click(screen.getByRole("button", { name }));
  await flush();
};

/** The figure of a counter, found by its title. */
const counter = (title: string) => screen.getByText(title, { selector: "div" }).previousElementSibling?.textContent;

describe("summaries", () => {
  const clause = (field: string, operator: string, value?: string | null) => ({ field, operator, value, case_sensitive: false });

  it.each<[string, RuleConditionGroup, string]>([
    [
      "clauses joined by the logic word",
      { logic: "and", clauses: [clause("county", "equals", "Dauphin"), clause("case_type", "contains", "Civil")] },
      'county equals "Dauphin" AND case_type contains "Civil"',
    ],
    ["only the first underscore turns into a blank", { logic: "or", clauses: [clause("county", "not_equals", "York"), clause("township", "is_not_empty", "")] }, 'county not equals "York" OR township is not_empty'],
    ["a clause without a value has no quotes", { logic: "and", clauses: [clause("county", "is_empty", null)] }, "county is empty"],
    ["always", { logic: "always", clauses: [clause("county", "equals", "Dauphin")] }, "Always Apply"],
    ["no clauses", { logic: "and", clauses: [] }, "Always Apply"],
  ])("conditions: %s", (_, conditions, expected) => {
    expect(conditionSummary(conditions)).toBe(expected);
  });

  const calc = (fields: Partial<CalculationAction>): RuleAction => ({ ...CALCULATION, ...fields });

  it.each<[string, RuleAction, string, string]>([
    ["both clamps", CALCULATION, "claim_amount × 0.2 (min $400, max $1800) → currency", "Calculation"],
    ["no clamps (null)", calc({ operation: "percentage", operand: 20, min_clamp: null, max_clamp: null, output_format: "decimal" }), "claim_amount % 20 → decimal", "Calculation"],
    ["no clamps (absent)", { type: "calculation", source_field: "claim_amount", operation: "divide", operand: 4, output_format: "integer", input_is_cents: true }, "claim_amount ÷ 4 → integer", "Calculation"],
    ["only a maximum", calc({ operation: "add", operand: 5, min_clamp: null, max_clamp: 50 }), "claim_amount + 5 (max $50) → currency", "Calculation"],
    ["only a minimum", calc({ operation: "subtract", operand: 1.5, min_clamp: 0, max_clamp: null, output_format: "pennies" }), "claim_amount - 1.5 (min $0) → pennies", "Calculation"],
    ["a fixed value", { type: "set_value", value: "LVNV" }, 'Set "LVNV"', "Constant"],
    ["a copied field", { type: "copy_field", source_field: "plaintiff_name" }, "Copy from plaintiff_name", "Field Copy"],
    ["a template", { type: "template", template: "{county} - {case_type}" }, 'Template: "{county} - {case_type}"', "Template"],
  ])("action: %s", (_, action, summary, kind) => {
    expect(actionSummary(action)).toBe(summary);
    expect(actionKindLabel(action)).toBe(kind);
  });

  it("a row shows its position, badges, description and both summaries; a disabled row is dimmed", async () => {
    await openRulesTab({
      get_export_rules: [
        storedRule({ name: "Fee", target_column: "Calculated_Fee", description: "Twenty percent of the claim" }),
        storedRule({ name: "Tag", target_column: "Tag", enabled: false, action: { type: "set_value", value: "VIP" }, conditions: { logic: "always", clauses: [] } }),
      ],
    });
    const fee = row("Fee");
    expect(fee.getByText("#1")).toBeInTheDocument();
    expect(fee.getByText("Calculated_Fee")).toBeInTheDocument();
    expect(fee.getByText("Calculation")).toBeInTheDocument();
    expect(fee.getByText("Twenty percent of the claim")).toBeInTheDocument();
    expect(fee.getByTestId("rule-if")).toHaveTextContent('IF: county equals "Dauphin"');
    expect(fee.getByTestId("rule-then")).toHaveTextContent("THEN: claim_amount × 0.2 (min $400, max $1800) → currency");
    expect(screen.getByRole("listitem", { name: "Fee" })).not.toHaveClass("opacity-60");
    const tag = row("Tag");
    expect(tag.getByText("#2")).toBeInTheDocument();
    expect(tag.getByText("Constant")).toBeInTheDocument();
    expect(tag.getByTestId("rule-if")).toHaveTextContent("IF: Always Apply");
    expect(tag.getByTestId("rule-then")).toHaveTextContent('THEN: Set "VIP"');
    expect(screen.getByRole("listitem", { name: "Tag" })).toHaveClass("opacity-60");
    for (const title of ["Duplicate Rule", "Edit Rule", "Delete Rule"]) expect(tag.getByTitle(title)).toBeInTheDocument();
  });
});

describe("the list and its counters", () => {
  it("shows the loading line, then the counters of all, enabled and distinct enabled columns", async () => {
    const answer = deferred<ExportRule[]>();
    await openRulesTab({ get_export_rules: () => answer.promise });
    expect(screen.getByText("Loading export rules...")).toBeInTheDocument();
    answer.resolve([
      storedRule({ name: "A", target_column: "Fee" }),
      storedRule({ name: "B", target_column: "Fee" }),
      storedRule({ name: "C", target_column: "Tag", enabled: false }),
    ]);
    await flush();
    expect(screen.queryByText("Loading export rules...")).toBeNull();
    expect(rowNames()).toEqual(["A", "B", "C"]);
    expect([counter("Total Rules"), counter("Active on Export"), counter("Custom Export Headers")]).toEqual(["3", "2", "1"]);
  });

  it("a failed reading shows its text in the banner", async () => {
    await openRulesTab({ get_export_rules: rejectWith("Not authenticated") });
    expect(banner()).toBe("Not authenticated");
  });

  it("the empty state offers both buttons; the civil template then gives one row", async () => {
    const rules: ExportRule[] = [];
    const app = await openRulesTab({
      get_export_rules: () => [...rules],
      create_export_rule: ({ rule }: { rule: ExportRule }) => {
        const stored = storedRule({ ...rule });
        rules.push(stored);
        return stored;
      },
    });
    expect(screen.getByText("No Export Rules Created Yet")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Create First Rule" })).toBeInTheDocument();
    await press("Load Civil Claim Template");
    expect(app.callsOf("create_export_rule")[0].args.rule).toMatchObject({ name: "Dauphin Civil Claim Fee (20% with min/max)" });
    expect(app.callsOf("get_export_rules")).toHaveLength(2);
    expect(rowNames()).toEqual(["Dauphin Civil Claim Fee (20% with min/max)"]);
    expect(counter("Custom Export Headers")).toBe("1");
  });

  it("the switch sends the new state and the answered rule replaces the row; a refusal shows", async () => {
    const fee = storedRule({ name: "Fee" });
    const app = await openRulesTab({
      get_export_rules: [fee, storedRule({ name: "Tag", target_column: "Tag" })],
      toggle_export_rule: ({ enabled }: { enabled: boolean }) => ({ ...fee, enabled }),
    });
    fireEvent.click(row("Fee").getByRole("switch"));
    await flush();
    expect(app.callsOf("toggle_export_rule")[0].args).toEqual({ ruleId: fee.id, enabled: false });
    expect(row("Fee").getByRole("switch")).toHaveAttribute("aria-checked", "false");
    expect([counter("Active on Export"), counter("Custom Export Headers")]).toEqual(["1", "1"]);
    app.answer("toggle_export_rule", rejectWith("Viewers cannot change export rules"));
    fireEvent.click(row("Tag").getByRole("switch"));
    await flush();
    expect(banner()).toBe("Viewers cannot change export rules");
    expect(row("Tag").getByRole("switch")).toHaveAttribute("aria-checked", "true");
  });
});

describe("ready-made rules", () => {
  it.each([
    [
      "Civil 20% Fee",
      {
        name: "Dauphin Civil Claim Fee (20% with min/max)",
        description: "Multiplies Claim Amount by 20% with min $400 and max $1,800 for Dauphin County Civil Actions",
        target_column: "Calculated_Fee",
        conditions: {
          logic: "and",
          clauses: [
            { field: "county", operator: "equals", value: "Dauphin", case_sensitive: false },
            { field: "case_type", operator: "contains", value: "Civil", case_sensitive: false },
          ],
        },
        action: SENT_CALCULATION,
        fallback: { type: "none" },
        enabled: true,
      },
    ],
    [
      "LVNV Matcher",
      {
        name: "LVNV Plaintiff Short Name",
        description: "Extracts LVNV short code when plaintiff name contains LVNV",
        target_column: "Plaintiff_Short_Name",
        conditions: { logic: "and", clauses: [{ field: "plaintiff_name", operator: "contains", value: "LVNV", case_sensitive: false }] },
        action: { type: "set_value", value: "LVNV" },
        fallback: { type: "original_field", field: "plaintiff_name" },
        enabled: true,
      },
    ],
  ])("%s creates its rule and reads the list again", async (button, expected) => {
    const app = await openRulesTab({ get_export_rules: [storedRule()], create_export_rule: () => storedRule() });
    await press(button);
    expect(app.callsOf("create_export_rule").map((call) => call.args)).toEqual([{ rule: expected }]);
    expect(app.callsOf("get_export_rules")).toHaveLength(2);
  });

  it("a refused template shows its text and keeps the list", async () => {
    const app = await openRulesTab({ get_export_rules: [storedRule({ name: "Fee" })], create_export_rule: rejectWith("Database error: disk full") });
    await press("LVNV Matcher");
    expect(banner()).toBe("Database error: disk full");
    expect(rowNames()).toEqual(["Fee"]);
    expect(app.callsOf("get_export_rules")).toHaveLength(1);
  });
});

describe("moving", () => {
  const three = () => [storedRule({ name: "A" }), storedRule({ name: "B" }), storedRule({ name: "C" })];

  it("moves a row at once and sends every id in the new order; the ends cannot move outwards", async () => {
    const rules = three();
    const app = await openRulesTab({ get_export_rules: rules, reorder_export_rules: null });
    expect(row("A").getByRole("button", { name: "Move up" })).toBeDisabled();
    expect(row("C").getByRole("button", { name: "Move down" })).toBeDisabled();
    fireEvent.click(row("C").getByRole("button", { name: "Move up" }));
    await flush();
    expect(rowNames()).toEqual(["A", "C", "B"]);
    fireEvent.click(row("A").getByRole("button", { name: "Move down" }));
    await flush();
    expect(rowNames()).toEqual(["C", "A", "B"]);
    expect(app.callsOf("reorder_export_rules").map((call) => call.args.ruleIds)).toEqual([
      [rules[0].id, rules[2].id, rules[1].id],
      [rules[2].id, rules[0].id, rules[1].id],
    ]);
    expect(row("C").getByText("#1")).toBeInTheDocument();
    expect(app.callsOf("get_export_rules")).toHaveLength(1);
  });

  it("a refused move keeps its text shown while the stored order is read back", async () => {
    const rules = three();
    const app = await openRulesTab({ get_export_rules: rules, reorder_export_rules: rejectWith("Database error: deadlock detected") });
    fireEvent.click(row("B").getByRole("button", { name: "Move up" }));
    await flush();
    expect(app.callsOf("get_export_rules")).toHaveLength(2);
    expect(rowNames()).toEqual(["A", "B", "C"]);
    expect(banner()).toBe("Database error: deadlock detected");
  });

  it("the banner goes with the next ordinary reading of the list", async () => {
    const app = await openRulesTab({ get_export_rules: three(), reorder_export_rules: rejectWith("Database error: deadlock detected"), create_export_rule: () => storedRule() });
    fireEvent.click(row("B").getByRole("button", { name: "Move up" }));
    await flush();
    expect(banner()).not.toBeNull();
    await press("Civil 20% Fee");
    expect(app.callsOf("get_export_rules")).toHaveLength(3);
    expect(banner()).toBeNull();
  });
});

describe("duplicating and deleting", () => {
  it("a copy keeps everything but the name, which gains (Copy); the headers count stays", async () => {
    const fee = storedRule({ name: "Fee", description: "Twenty percent", target_column: "Calculated_Fee", fallback: { type: "default_value", value: "0.00" } });
    const rules = [fee];
    const app = await openRulesTab({
      get_export_rules: () => [...rules],
      create_export_rule: ({ rule }: { rule: ExportRule }) => {
        rules.push(storedRule(rule));
        return rules.at(-1);
      },
    });
    fireEvent.click(row("Fee").getByRole("button", { name: "Duplicate Rule" }));
    await flush();
    expect(app.callsOf("create_export_rule")[0].args.rule).toEqual({
      name: "Fee (Copy)",
      description: "Twenty percent",
      target_column: "Calculated_Fee",
      conditions: fee.conditions,
      action: fee.action,
      fallback: fee.fallback,
      enabled: true,
    });
    expect(rowNames()).toEqual(["Fee", "Fee (Copy)"]);
    expect([counter("Total Rules"), counter("Custom Export Headers")]).toEqual(["2", "1"]);
  });

  it("asks with the name and column, deletes, closes and reads the list again", async () => {
    const fee = storedRule({ name: "Fee", target_column: "Calculated_Fee" });
    const answer = deferred<boolean>();
    const app = await openRulesTab({ get_export_rules: [fee], delete_export_rule: () => answer.promise });
    fireEvent.click(row("Fee").getByRole("button", { name: "Delete Rule" }));
    await flush();
    const confirm = within(screen.getByRole("dialog", { name: "Delete Export Rule" }));
    expect(confirm.getByText(/^Are you sure/)).toHaveTextContent(
      'Are you sure you want to delete "Fee"? Leads exported in future runs will no longer produce the custom column Calculated_Fee from this rule.',
    );
    fireEvent.click(confirm.getByRole("button", { name: "Delete Rule" }));
    await flush();
    expect(confirm.getByRole("button", { name: "Deleting..." })).toBeDisabled();
    expect(confirm.getByRole("button", { name: "Cancel" })).toBeDisabled();
    app.answer("get_export_rules", []);
    answer.resolve(true);
    await flush();
    expect(app.callsOf("delete_export_rule")[0].args).toEqual({ ruleId: fee.id });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByText("No Export Rules Created Yet")).toBeInTheDocument();
  });

  it("a refused deletion shows its text and keeps the confirmation open; Cancel closes it", async () => {
    const app = await openRulesTab({ get_export_rules: [storedRule({ name: "Fee" })], delete_export_rule: rejectWith("Record not found") });
    fireEvent.click(row("Fee").getByRole("button", { name: "Delete Rule" }));
    await flush();
    fireEvent.click(within(screen.getByRole("dialog", { name: "Delete Export Rule" })).getByRole("button", { name: "Delete Rule" }));
    await flush();
    expect(screen.getByRole("dialog", { name: "Delete Export Rule" })).toBeInTheDocument();
    expect(banner()).toBe("Record not found");
    expect(app.callsOf("get_export_rules")).toHaveLength(1);
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Cancel" }));
    await flush();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(rowNames()).toEqual(["Fee"]);
  });
});
