import { fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NumberInput, type NumberInputProps, type NumberValue } from "../../src/components/NumberInput";
import { fieldToLimit } from "../../src/pages/dev/planForm";
import { rejectWith } from "../support/renderApp";
import { button, devPlan, dialog, flush, openConsole, PLANS, showTab } from "./devApp";

afterEach(() => {
  vi.useRealTimers();
});

describe("NumberInput", () => {
  function Harness(props: Omit<NumberInputProps, "value" | "onChange"> & { start: NumberValue; seen: NumberValue[] }) {
    const { start, seen, ...rest } = props;
    const [value, setValue] = useState<NumberValue>(start);
    return (
      <NumberInput
        {...rest}
        id="n"
        value={value}
        onChange={(next) => {
          seen.push(next);
          setValue(next);
        }}
      />
    );
  }
  const field = () => screen.getByRole("textbox") as HTMLInputElement;
  const press = (name: string) => fireEvent.click(screen.getByRole("button", { name }));

  it("with minimum 0 and unlimited allowed: minus at 0 gives unlimited, plus from unlimited gives 0, then steps", () => {
    const seen: NumberValue[] = [];
    render(<Harness start={1} seen={seen} min={0} allowUnlimited />);
    press("Decrease");
    press("Decrease");
    expect(field()).toHaveValue("");
    expect(field()).toHaveAttribute("placeholder", "∞ (unlimited)");
    expect(screen.getByRole("button", { name: "Decrease" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Set to unlimited" })).toHaveAttribute("aria-pressed", "true");
    press("Increase");
    press("Increase");
    expect(seen).toEqual([0, "", 0, 1]);
    expect(screen.getByRole("button", { name: "Set to unlimited" })).toHaveAttribute("aria-pressed", "false");
    press("Set to unlimited");
    expect(seen.at(-1)).toBe("");
  });

  it.each([
    ["a number", "42", 42],
    ["a number past the maximum", "900", 500],
    ["a negative number", "-5", 0],
    ["a decimal", "12.7", 12.7],
    ["an empty text", "", ""],
    ["∞", "∞", ""],
  ])("typing %s gives %j", (_what, text, expected) => {
    const seen: NumberValue[] = [];
    render(<Harness start={3} seen={seen} min={0} max={500} allowUnlimited />);
    fireEvent.change(field(), { target: { value: text } });
    expect(seen).toEqual([expected]);
  });

  it("ignores a lone minus and unreadable text; without unlimited an empty text is 0 and minus stops at the minimum", () => {
    const seen: NumberValue[] = [];
    render(<Harness start={2} seen={seen} min={1} max={3} step={1} />);
    fireEvent.change(field(), { target: { value: "-" } });
    fireEvent.change(field(), { target: { value: "abc" } });
    expect(seen).toEqual([]);
    expect(screen.queryByRole("button", { name: "Set to unlimited" })).toBeNull();
    press("Increase");
    expect(screen.getByRole("button", { name: "Increase" })).toBeDisabled();
    press("Decrease");
    press("Decrease");
    expect(screen.getByRole("button", { name: "Decrease" })).toBeDisabled();
    fireEvent.change(field(), { target: { value: "" } });
    // The field's limits apply again when it is left.
    fireEvent.blur(field());
    expect(seen).toEqual([3, 2, 1, 0, 1]);
  });

  it("steps by its step and does nothing while disabled", () => {
    const seen: NumberValue[] = [];
    const { unmount } = render(<Harness start={250} seen={seen} min={0} step={100} allowUnlimited />);
    press("Increase");
    press("Decrease");
    press("Decrease");
    press("Decrease");
    press("Decrease");
    expect(seen).toEqual([350, 250, 150, 50, ""]);
    unmount();
    render(<Harness start={5} seen={seen} min={0} step={100} allowUnlimited disabled />);
    for (const name of ["Decrease", "Increase", "Set to unlimited"]) expect(screen.getByRole("button", { name })).toBeDisabled();
    expect(field()).toBeDisabled();
  });
});

describe("the plan form's values", () => {
  it.each([
    ["", null],
    ["∞", null],
    [" 7 ", 7],
    ["12.7", 12],
    ["abc", null],
    [0, 0],
    [12.7, 12],
    [25, 25],
  ] as const)("a field of %j is sent as %j", (value, sent) => {
    expect(fieldToLimit(value)).toBe(sent);
  });
});

describe("plans tab", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.spyOn(console, "error").mockImplementation(() => {});
  });

  const card = (name: string) => within(screen.getByRole("article", { name }));
  const cardValue = (name: string, label: string) => card(name).getByText(label).nextElementSibling?.textContent;

  it("lists each plan's tenants and limits, with ∞ for none and the storage line only when enabled", async () => {
    await openConsole();
    await showTab("Plans");
    expect(screen.getByRole("region", { name: "Subscription Plans" })).toBeInTheDocument();
    expect(card("Free").getByText("3 tenants")).toBeInTheDocument();
    expect(cardValue("Free", "Leads Daily:")).toBe("10");
    expect(cardValue("Free", "Exports Daily:")).toBe("0");
    expect(cardValue("Free", "AI Letters (6 mo):")).toBe("∞");
    expect(cardValue("Free", "Storage:")).toBe("Disabled");
    expect(card("Free").queryByText("Limit:")).toBeNull();
    expect(cardValue("Pro", "Leads Daily:")).toBe("1,000");
    expect(cardValue("Pro", "Storage:")).toBe("Enabled");
    // A storage limit of 0 is no limit.
    expect(cardValue("Pro", "Limit:")).toBe("∞");
  });

  it("creates a plan from empty fields: each limit as typed or null, storage off with its limit still sent", async () => {
    const app = await openConsole({ dev_create_plan: devPlan("new", "Gold") });
    await showTab("Plans");
    fireEvent.click(button("Add Plan"));
    expect(dialog().getByText("Create a new subscription plan. Leave limits empty for unlimited.")).toBeInTheDocument();
    expect(dialog().getByRole("button", { name: "Create Plan" })).toBeDisabled();
    fireEvent.change(dialog().getByLabelText("Plan Name *"), { target: { value: "Gold" } });
    fireEvent.change(dialog().getByLabelText("Leads Daily"), { target: { value: "12.7" } });
    fireEvent.change(dialog().getByLabelText("Leads Monthly"), { target: { value: "300" } });
    const exports = dialog().getByLabelText("Exports Daily").parentElement!;
    fireEvent.click(within(exports).getByRole("button", { name: "Increase" }));
    fireEvent.click(within(dialog().getByLabelText("Presorts Monthly").parentElement!).getByRole("button", { name: "Increase" }));
    expect(dialog().getByLabelText("Max Storage (MB)")).toBeDisabled();
    const loads = app.callsOf("dev_list_plans").length;
    fireEvent.click(dialog().getByRole("button", { name: "Create Plan" }));
    await flush();
    expect(app.callsOf("dev_create_plan")[0].args).toEqual({
      request: {
        name: "Gold",
        max_leads_daily: 12,
        max_leads_monthly: 300,
        max_enrichments_daily: null,
        max_enrichments_monthly: null,
        max_exports_daily: 0,
        max_address_validations_daily: null,
        max_address_validations_monthly: null,
        max_ai_generations_daily: null,
        max_ai_generations_monthly: null,
        max_presorts_daily: null,
        max_presorts_monthly: 0,
        storage_enabled: false,
        max_storage_mb: null,
      },
    });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(app.callsOf("dev_list_plans").length).toBe(loads + 1);
  });

  it("edits a plan from its values: a cleared limit and ∞ are sent as null, 0 stays 0, storage in steps of 100", async () => {
    const plan = devPlan("pro", "Pro", {
      max_leads_daily: 25,
      max_leads_monthly: 0,
      max_enrichments_daily: 5,
      storage_enabled: false,
      max_storage_mb: 250,
    });
    const app = await openConsole({ dev_list_plans: { plans: [plan] }, dev_update_plan: plan });
    await showTab("Plans");
    fireEvent.click(button("Edit Pro"));
    expect(dialog().getByText("Update plan limits. Leave empty for unlimited.")).toBeInTheDocument();
    expect(dialog().getByLabelText("Leads Daily")).toHaveValue("25");
    expect(dialog().getByLabelText("Leads Monthly")).toHaveValue("0");
    expect(dialog().getByLabelText("Enrichments Monthly")).toHaveValue("");
    fireEvent.change(dialog().getByLabelText("Leads Daily"), { target: { value: "" } });
    fireEvent.change(dialog().getByLabelText("Enrichments Daily"), { target: { value: "∞" } });
    fireEvent.click(dialog().getByRole("switch", { name: "Storage Enabled" }));
    const storage = dialog().getByLabelText("Max Storage (MB)").parentElement!;
    fireEvent.click(within(storage).getByRole("button", { name: "Increase" }));
    fireEvent.change(dialog().getByLabelText("Plan Name *"), { target: { value: "" } });
    expect(dialog().getByRole("button", { name: "Save Changes" })).toBeDisabled();
    fireEvent.change(dialog().getByLabelText("Plan Name *"), { target: { value: "Pro Plus" } });
    fireEvent.click(dialog().getByRole("button", { name: "Save Changes" }));
    await flush();
    expect(app.callsOf("dev_update_plan")[0].args.request).toMatchObject({
      plan_id: "pro",
      name: "Pro Plus",
      max_leads_daily: null,
      max_leads_monthly: 0,
      max_enrichments_daily: null,
      max_enrichments_monthly: null,
      storage_enabled: true,
      max_storage_mb: 350,
    });
    expect(Object.keys(app.callsOf("dev_update_plan")[0].args.request as object)).toHaveLength(15);
  });

  it("a refused save keeps the dialog open with what was typed", async () => {
    await openConsole({ dev_create_plan: rejectWith("Database error: boom") });
    await showTab("Plans");
    fireEvent.click(button("Add Plan"));
    fireEvent.change(dialog().getByLabelText("Plan Name *"), { target: { value: "Gold" } });
    fireEvent.change(dialog().getByLabelText("Leads Daily"), { target: { value: "9" } });
    fireEvent.click(dialog().getByRole("button", { name: "Create Plan" }));
    await flush();
    expect(dialog().getByLabelText("Leads Daily")).toHaveValue("9");
    expect(dialog().getByRole("button", { name: "Create Plan" })).toBeEnabled();
    expect(console.error).toHaveBeenCalledWith("Failed to create plan:", "Database error: boom");
  });

  it("reads the plans again on Refresh and says when there are none", async () => {
    const app = await openConsole({ dev_list_plans: { plans: [] } });
    await showTab("Plans");
    expect(screen.getByText("No plans found")).toBeInTheDocument();
    app.answer("dev_list_plans", { plans: PLANS });
    fireEvent.click(button("Refresh"));
    await flush();
    expect(screen.getByRole("article", { name: "Pro" })).toBeInTheDocument();
  });
});
