import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ExportRule, PresortPreview } from "../../src/api/types";
import { useAppStore } from "../../src/store/appStore";
import { deferred, rejectWith, TENANT, type Answers } from "../support/renderApp";
import { claimedLead, flush, openClaimed, pagedClaims, rowOf } from "./claimedApp";

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date("2026-03-05T14:30:07.123Z"));
});
afterEach(() => {
  vi.useRealTimers();
});

const button = (name: string | RegExp) => screen.getByRole("button", { name });
const dialog = () => within(screen.getByRole("dialog"));
const check = (name: string | RegExp) => dialog().getByRole("checkbox", { name });

function rule(id: string, enabled: boolean, action: ExportRule["action"], name = `Rule ${id}`): ExportRule {
  return {
    id,
    tenant_id: "t-1",
    name,
    description: null,
    target_column: `col_${id}`,
    override_existing: false,
    conditions: { logic: "always", clauses: [] },
    action,
    fallback: { type: "none" },
    enabled,
    sort_order: 0,
    created_at: "2026-01-01T00:00:00Z",
    updated_at: "2026-01-01T00:00:00Z",
  };
}

const RULES = [
  rule("r-1", true, { type: "set_value", value: "x" }, "Firm name"),
  rule("r-2", false, {
    type: "calculation",
    source_field: "claim_amount",
    operation: "percentage",
    operand: 30,
    min_clamp: null,
    max_clamp: null,
    round_to_nearest: null,
    round_decimals: null,
    round_direction: null,
    output_format: "currency",
    input_is_cents: true,
  }, "Fee"),
  rule("r-3", true, { type: "template", template: "{first_name}" }, "Greeting"),
];

const PREVIEW: PresortPreview = {
  total_pieces: 120,
  five_digit_count: 40,
  three_digit_count: 30,
  aadc_count: 20,
  mixed_count: 30,
  excluded_count: 4,
  estimated_savings_percent: 12.6,
  meets_minimum: false,
  warnings: ["Only 120 pieces - need 500 for First-Class presort discount", "No 5-digit bundles possible - addresses too spread out"],
};

const EXPORTED = { file_path: "/home/me/leads.csv", count: 3 };

async function openExport(answers: Answers = {}, picked = [3, 1, 2]) {
  const app = await openClaimed({
    get_claimed_leads: pagedClaims(3),
    get_export_rules: [],
    storage_get_status: { enabled: false, plan_allows_storage: false },
    "plugin:dialog|save": "/home/me/leads.csv",
    export_claimed_leads_csv: EXPORTED,
    ...answers,
  });
  for (const n of picked) fireEvent.click(within(rowOf(n)).getByRole("checkbox"));
  fireEvent.click(button("Export CSV"));
  await flush();
  return app;
}

const saveToComputer = async () => {
  fireEvent.click(dialog().getByRole("button", { name: /Save to Computer/ }));
  await flush();
};

describe("opening and the file", () => {
  it.each([
    [[2], "Export 1 selected lead to CSV"],
    [[2, 3], "Export 2 selected leads to CSV"],
  ])("describes the selection %j", async (picked, text) => {
    await openExport({}, picked);
    expect(screen.getByRole("dialog", { name: "Export Claimed Leads" })).toHaveAccessibleDescription(text);
  });

  it("a cancelled save dialog sends nothing and stays; a chosen path exports every id with no rules", async () => {
    const app = await openExport({ "plugin:dialog|save": null });
    expect(dialog().queryByText(/Apply Export Rules/)).toBeNull();
    await saveToComputer();
    expect(app.callsOf("plugin:dialog|save").map((c) => c.args)).toEqual([
      {
        options: {
          defaultPath: "claimed_leads_export_2026-03-05T14-30-07.csv",
          filters: [{ name: "CSV Files", extensions: ["csv"] }],
          title: "Save Claimed Leads Export",
        },
      },
    ]);
    expect(app.callsOf("export_claimed_leads_csv")).toEqual([]);
    expect(dialog().getByText("Choose export destination:")).toBeInTheDocument();

    app.answer("plugin:dialog|save", "/home/me/leads.csv");
    const invalidated = vi.spyOn(app.client, "invalidateQueries");
    await saveToComputer();
    expect(app.callsOf("export_claimed_leads_csv").map((c) => c.args)).toEqual([
      { claimedLeadIds: ["c-3", "c-1", "c-2"], filePath: "/home/me/leads.csv", ruleIds: [] },
    ]);
    expect(dialog().getByText("Export successful!")).toBeInTheDocument();
    expect(dialog().getByText("Exported 3 leads to: /home/me/leads.csv")).toBeInTheDocument();
    expect(invalidated.mock.calls.map((c) => c[0]?.queryKey)).toEqual([["claimed-leads"], ["dashboard-stats"]]);
    expect(screen.queryByText(/ selected$/)).toBeNull();
    fireEvent.click(dialog().getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("follows the export's progress only while it runs and cannot be closed meanwhile", async () => {
    const answer = deferred<typeof EXPORTED>();
    const app = await openExport({ export_claimed_leads_csv: () => answer.promise });
    await saveToComputer();
    expect(dialog().getByRole("status")).toHaveTextContent("Exporting leads...");
    expect(dialog().queryByRole("progressbar")).toBeNull();
    expect(dialog().getByRole("button", { name: "Exporting..." })).toBeDisabled();
    // The page's own button too.
    expect(screen.getAllByRole("button", { name: "Exporting..." })).toHaveLength(2);
    act(() => app.bridge.emit("export:progress", { step: "fetching", current: 0, total: 3000, message: "Fetching lead records..." }));
    expect(dialog().getByRole("status")).toHaveTextContent("Fetching lead records...");
    expect(dialog().getByText("FETCHING")).toBeInTheDocument();
    expect(dialog().getByText("0 / 3,000")).toBeInTheDocument();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(30_000);
    });
    act(() => app.bridge.emit("export:progress", { step: "gender", current: 1500, total: 3000, message: "Predicting gender: Ann" }));
    expect(dialog().getByText("GENDER")).toBeInTheDocument();
    expect(dialog().getByText("1,500 / 3,000")).toBeInTheDocument();
    expect(dialog().getByRole("progressbar", { name: "Export progress" })).toHaveAttribute("aria-valuenow", "1500");
    expect(screen.getByTestId("time-left")).toHaveTextContent("About 30 seconds left");
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.getByRole("dialog")).toBeInTheDocument();

    await act(async () => answer.resolve(EXPORTED));
    await flush();
    expect(app.bridge.listenerCount("export:progress")).toBe(0);
    expect(dialog().getByText("Export successful!")).toBeInTheDocument();
  });

  it.each([
    ["Daily presort limit exceeded. Used: 5, Limit: 5, Requested: 3", "Daily presort limit exceeded. Used: 5, Limit: 5, Requested: 3"],
    ["", "Export failed"],
  ])("a rejection %j shows %j and keeps the selection", async (text, shown) => {
    await openExport({ export_claimed_leads_csv: rejectWith(text) });
    await saveToComputer();
    expect(dialog().getByRole("alert")).toHaveTextContent(shown);
    expect(screen.getByText("3 selected")).toBeInTheDocument();
  });
});

describe("destinations", () => {
  it("cloud storage is offered only when enabled; its export sends the ids and rules and marks the files stale", async () => {
    let app = await openExport();
    const cloud = dialog().getByRole("button", { name: /Save to Cloud Storage/ });
    expect(cloud).toBeDisabled();
    expect(cloud).toHaveTextContent("Enable cloud storage in Settings to use this option");
    app.unmount();

    app = await openExport({
      storage_get_status: { enabled: true, plan_allows_storage: true },
      export_claimed_leads_cloud: { cloud_path: "exports/claimed_leads_export_2026-03-05T14-30-07.csv", download_url: "https://x", count: 3 },
    });
    expect(dialog().getByRole("button", { name: /Save to Cloud Storage/ })).toHaveTextContent("Export to your Zizivido cloud storage");
    const invalidated = vi.spyOn(app.client, "invalidateQueries");
    fireEvent.click(dialog().getByRole("button", { name: /Save to Cloud Storage/ }));
    await flush();
    expect(app.callsOf("plugin:dialog|save")).toEqual([]);
    expect(app.callsOf("export_claimed_leads_cloud").map((c) => c.args)).toEqual([{ claimedLeadIds: ["c-3", "c-1", "c-2"], ruleIds: [] }]);
    expect(dialog().getByText("Exported 3 leads to cloud storage")).toBeInTheDocument();
    expect(dialog().getByText("exports/claimed_leads_export_2026-03-05T14-30-07.csv")).toBeInTheDocument();
    expect(dialog().queryByText("https://x")).toBeNull();
    // The files and the use of storage, on the storage pages and on the Dashboard, changed too.
    expect(invalidated.mock.calls.map((c) => c[0]?.queryKey)).toEqual([["claimed-leads"], ["dashboard-stats"], ["storage-files"], ["storage-quota"], ["storage", "quota"]]);
  });
});

describe("rules", () => {
  it("selects the enabled rules, badges each, and sends what is ticked while the rules apply", async () => {
    const app = await openExport({ get_export_rules: RULES });
    expect(check(/Apply Export Rules \(2 of 3 active\)/)).toBeChecked();
    const list = within(dialog().getByRole("list", { name: "Active Rules for this Export" }));
    expect(list.getAllByRole("listitem").map((li) => li.textContent)).toEqual([
      "Firm nameColumn: col_r-1Fixed",
      "FeeColumn: col_r-2Calculation",
      "GreetingColumn: col_r-3Transform",
    ]);
    expect(list.getAllByRole("checkbox").map((box) => (box as HTMLInputElement).checked)).toEqual([true, false, true]);

    await saveToComputer();
    expect(app.callsOf("export_claimed_leads_csv").at(-1)!.args.ruleIds).toEqual(["r-1", "r-3"]);
  });

  it.each([
    ["Select All also sends the disabled rule", (d: ReturnType<typeof dialog>) => fireEvent.click(d.getByRole("button", { name: "Select All" })), ["r-1", "r-2", "r-3"]],
    ["None sends no rule", (d: ReturnType<typeof dialog>) => fireEvent.click(d.getByRole("button", { name: "None" })), []],
    ["switching the rules off sends none", (d: ReturnType<typeof dialog>) => fireEvent.click(d.getByRole("checkbox", { name: /Apply Export Rules/ })), []],
    ["unticking one leaves the other", (d: ReturnType<typeof dialog>) => fireEvent.click(d.getByRole("checkbox", { name: "Firm name" })), ["r-3"]],
  ])("%s", async (_name, act, sent) => {
    const app = await openExport({ get_export_rules: RULES });
    act(dialog());
    await saveToComputer();
    expect(app.callsOf("export_claimed_leads_csv").at(-1)!.args.ruleIds).toEqual(sent);
  });
});

describe("rules changed in Settings", () => {
  it("a rule created in Settings is offered by the next export at once", async () => {
    const stored: ExportRule[] = [];
    const app = await openClaimed({
      get_export_rules: () => [...stored],
      create_export_rule: ({ rule: input }: { rule: ExportRule }) => {
        const made = rule("r-new", true, input.action, input.name);
        stored.push(made);
        return made;
      },
      storage_get_status: { enabled: false, plan_allows_storage: false },
    });
    const sidebar = () => within(screen.getByRole("complementary", { name: "Sidebar" }));
    fireEvent.click(sidebar().getByRole("button", { name: "Settings" }));
    await flush();
    fireEvent.click(within(screen.getByRole("navigation", { name: "Settings tabs" })).getByRole("button", { name: /^Export Rules/ }));
    await flush();
    fireEvent.click(button("Load Civil Claim Template"));
    await flush();
    expect(app.callsOf("create_export_rule")).toHaveLength(1);

    fireEvent.click(sidebar().getByRole("button", { name: "Claimed Leads" }));
    await flush();
    fireEvent.click(within(rowOf(1)).getByRole("checkbox"));
    fireEvent.click(button("Export CSV"));
    await flush();
    expect(check(/Apply Export Rules \(1 of 1 active\)/)).toBeChecked();
  });
});

describe("presort", () => {
  it("loads the preview and quota on every change of its choices and shows only the first warning", async () => {
    const app = await openExport({ preview_presort: PREVIEW, get_presort_quota: { daily_remaining: 7 } });
    expect(app.callsOf("preview_presort")).toEqual([]);
    fireEvent.click(check(/Enable USPS Presort/));
    await flush();
    fireEvent.click(dialog().getByRole("radio", { name: "Marketing (200 min)" }));
    await flush();
    fireEvent.click(check(/Exclude non-deliverable addresses/));
    await flush();
    const ids = ["c-3", "c-1", "c-2"];
    expect(app.callsOf("preview_presort").map((c) => c.args)).toEqual([
      { claimedLeadIds: ids, mailClass: "first-class", excludeNonDeliverable: true },
      { claimedLeadIds: ids, mailClass: "marketing", excludeNonDeliverable: true },
      { claimedLeadIds: ids, mailClass: "marketing", excludeNonDeliverable: false },
    ]);
    expect(app.callsOf("get_presort_quota")).toHaveLength(3);
    const preview = within(dialog().getByLabelText("Presort preview"));
    expect(preview.getByText("Only 120 pieces - need 500 for First-Class presort discount")).toBeInTheDocument();
    expect(preview.queryByText(/addresses too spread out/)).toBeNull();
    expect(preview.getByText("5-Digit:").parentElement).toHaveTextContent("5-Digit: 40");
    expect(preview.getByText("Mixed:").parentElement).toHaveTextContent("Mixed: 30");
    expect(preview.getByText("Total pieces: 120")).toBeInTheDocument();
    expect(preview.getByText("~13% savings")).toBeInTheDocument();
    expect(preview.getByText("Excluded: 4")).toBeInTheDocument();
    expect(preview.getByText("Presort quota: 7 remaining today")).toBeInTheDocument();
  });

  it("shows an unlimited quota and the loading line; a failed request clears the preview", async () => {
    const quota = deferred<unknown>();
    const app = await openExport({ preview_presort: { ...PREVIEW, meets_minimum: true, estimated_savings_percent: 0, excluded_count: 0 }, get_presort_quota: () => quota.promise });
    fireEvent.click(check(/Enable USPS Presort/));
    await flush();
    expect(dialog().getByText("Loading presort preview...")).toBeInTheDocument();
    await act(async () => quota.resolve({ daily_remaining: null }));
    await flush();
    const preview = within(dialog().getByLabelText("Presort preview"));
    expect(preview.getByText("Presort quota: Unlimited")).toBeInTheDocument();
    expect(preview.queryByText(/Only 120 pieces/)).toBeNull();
    expect(preview.queryByText(/savings/)).toBeNull();
    expect(preview.queryByText(/Excluded/)).toBeNull();

    app.answer("get_presort_quota", rejectWith("Not authenticated"));
    fireEvent.click(dialog().getByRole("radio", { name: "Marketing (200 min)" }));
    await flush();
    expect(dialog().queryByLabelText("Presort preview")).toBeNull();
    expect(dialog().queryByText("Not authenticated")).toBeNull();
  });

  it("a presorted export to a file sends the choices and shows the summary; Close turns presort off but keeps the mail class", async () => {
    const app = await openExport({
      get_export_rules: RULES,
      preview_presort: PREVIEW,
      get_presort_quota: { daily_remaining: 7 },
      export_claimed_leads_with_presort: {
        file_path: "/home/me/leads.csv",
        total_leads: 3,
        presorted_count: 3,
        excluded_count: 1,
        bundle_count: 2,
        bundles: [],
        // Of the statistics, absent counts read 0.
        statistics: { five_digit_bundles: 1, three_digit_bundles: 0, aadc_bundles: 1 },
        quota_used: 3,
        quota_remaining_daily: 4,
        quota_remaining_monthly: null,
      },
    });
    useAppStore.setState({ tenant: { ...TENANT, usps_mailer_id: "123456" } });
    fireEvent.click(check(/Enable USPS Presort/));
    fireEvent.click(dialog().getByRole("radio", { name: "Marketing (200 min)" }));
    await flush();
    await saveToComputer();
    expect(app.callsOf("export_claimed_leads_csv")).toEqual([]);
    expect(app.callsOf("export_claimed_leads_with_presort").map((c) => c.args)).toEqual([
      {
        claimedLeadIds: ["c-3", "c-1", "c-2"],
        filePath: "/home/me/leads.csv",
        mailClass: "marketing",
        excludeNonDeliverable: true,
        ruleIds: ["r-1", "r-3"],
      },
    ]);
    expect(dialog().getByText("Exported 3 leads with USPS presort")).toBeInTheDocument();
    const summary = within(dialog().getByLabelText("Presort Summary"));
    expect(summary.getByText("5-Digit bundles:").nextElementSibling).toHaveTextContent("1");
    expect(summary.getByText("Mixed bundles:").nextElementSibling).toHaveTextContent("0");
    expect(summary.getByText("Total bundles: 2")).toBeInTheDocument();
    expect(summary.getByText("Excluded: 1")).toBeInTheDocument();
    expect(summary.getByText("Presort quota remaining: 4 today")).toBeInTheDocument();
    expect(dialog().getByText("💡 IMB Barcode Tip:").parentElement).toHaveTextContent(/IMB_Barcode column contains digit codes/);
    expect(dialog().getByText("/home/me/leads.csv")).toBeInTheDocument();

    fireEvent.click(dialog().getByRole("button", { name: "Close" }));
    for (const n of [1, 2]) fireEvent.click(within(rowOf(n)).getByRole("checkbox"));
    fireEvent.click(button("Export CSV"));
    await flush();
    expect(check(/Enable USPS Presort/)).not.toBeChecked();
    fireEvent.click(check(/Enable USPS Presort/));
    await flush();
    expect(dialog().getByRole("radio", { name: "Marketing (200 min)" })).toBeChecked();
  });

  it("says how many leads were presorted, and gives the barcode tip only when the file has barcodes", async () => {
    await openExport({
      preview_presort: PREVIEW,
      get_presort_quota: { daily_remaining: 7 },
      export_claimed_leads_with_presort: {
        file_path: "/home/me/leads.csv",
        total_leads: 3,
        presorted_count: 0,
        excluded_count: 3,
        bundle_count: 0,
        bundles: [],
        statistics: {},
        quota_used: 0,
        quota_remaining_daily: 7,
        quota_remaining_monthly: null,
      },
    });
    fireEvent.click(check(/Enable USPS Presort/));
    await flush();
    await saveToComputer();
    expect(dialog().getByText("Exported 3 leads, 0 of them with USPS presort")).toBeInTheDocument();
    expect(dialog().queryByText(/IMB Barcode Tip/)).toBeNull();
  });

  it("a presorted export to cloud storage names the cloud path", async () => {
    const app = await openExport({
      storage_get_status: { enabled: true, plan_allows_storage: true },
      preview_presort: PREVIEW,
      get_presort_quota: { daily_remaining: null },
      export_claimed_leads_cloud_with_presort: {
        cloud_path: "exports/presorted.csv",
        download_url: "https://x",
        total_leads: 3,
        presorted_count: 3,
        excluded_count: 0,
        bundle_count: 1,
        bundles: [],
        statistics: { five_digit_bundles: 1, three_digit_bundles: 0, aadc_bundles: 0, mixed_bundles: 0 },
        quota_used: 3,
        quota_remaining_daily: null,
        quota_remaining_monthly: null,
      },
    });
    fireEvent.click(check(/Enable USPS Presort/));
    await flush();
    fireEvent.click(dialog().getByRole("button", { name: /Save to Cloud Storage/ }));
    await flush();
    expect(app.callsOf("export_claimed_leads_cloud_with_presort").map((c) => c.args)).toEqual([
      { claimedLeadIds: ["c-3", "c-1", "c-2"], mailClass: "first-class", excludeNonDeliverable: true, ruleIds: [] },
    ]);
    expect(dialog().getByText("Exported 3 leads with USPS presort to cloud storage")).toBeInTheDocument();
    expect(dialog().getByText("exports/presorted.csv")).toBeInTheDocument();
    expect(dialog().queryByText(/Presort quota remaining/)).toBeNull();
    expect(dialog().queryByText(/^Excluded/)).toBeNull();
  });
});

describe("validate first", () => {
  // Page 1 holds leads 1-25: 5, 9 and 20 are enriched and not validated, 7 is validated too;
  // 30 is enriched on page 2.
  const make = (n: number) =>
    claimedLead(n, { enriched: [5, 7, 9, 20, 30].includes(n), validated: n === 7 }, { defendant_street: "1 Main St" });
  const allIds = Array.from({ length: 40 }, (_, i) => `c-${40 - i}`);

  async function openForty(answers: Answers) {
    const app = await openClaimed({
      get_claimed_leads: pagedClaims(40, make),
      get_claimed_leads_count: 40,
      get_claimed_lead_ids_filtered: allIds,
      get_export_rules: [],
      storage_get_status: { enabled: false, plan_allows_storage: false },
      "plugin:dialog|save": "/home/me/leads.csv",
      export_claimed_leads_csv: { file_path: "/home/me/leads.csv", count: 40 },
      ...answers,
    });
    fireEvent.click(screen.getByRole("checkbox", { name: "Select page" }));
    fireEvent.click(button("Select all 40 matching"));
    await flush();
    fireEvent.click(button("Export CSV"));
    await flush();
    return app;
  }

  it("offers the page's enriched, unvalidated addresses and validates exactly those, in selection order, before exporting all", async () => {
    const second = deferred<unknown>();
    const app = await openForty({
      validate_address: (args: Record<string, unknown>) =>
        args.claimedLeadId === "c-9" ? second.promise : args.claimedLeadId === "c-5" ? Promise.reject("Lead must be enriched before validation. Please enrich the lead first.") : { success: true, deliverable: true },
    });
    expect(check("CASS-Certify addresses before export")).toHaveAccessibleDescription(
      "Validate 3 enriched addresses for deliverability (ZIP+4 included)",
    );
    fireEvent.click(check(/CASS-Certify addresses before export/));
    await saveToComputer();
    expect(app.callsOf("validate_address").map((c) => c.args.claimedLeadId)).toEqual(["c-20", "c-9"]);
    expect(dialog().getByText("Validating addresses...")).toBeInTheDocument();
    expect(dialog().getByRole("status")).toHaveTextContent("Preparing export...");
    expect(dialog().getByText("1 of 3")).toBeInTheDocument();
    expect(dialog().getByText("1 deliverable")).toBeInTheDocument();
    expect(app.callsOf("export_claimed_leads_csv")).toEqual([]);

    await act(async () => second.resolve({ success: true, deliverable: false }));
    await flush();
    expect(app.callsOf("validate_address").map((c) => c.args.claimedLeadId)).toEqual(["c-20", "c-9", "c-5"]);
    const sent = app.callsOf("export_claimed_leads_csv").map((c) => c.args);
    expect(sent).toEqual([{ claimedLeadIds: allIds, filePath: "/home/me/leads.csv", ruleIds: [] }]);
    expect(dialog().getByText("Exported 40 leads to: /home/me/leads.csv")).toBeInTheDocument();
  });

  it("is not offered without such a lead on the page", async () => {
    await openExport({ get_claimed_leads: [claimedLead(1, { enriched: true, validated: true }), claimedLead(2), claimedLead(3)] });
    expect(dialog().queryByRole("checkbox", { name: /CASS-Certify addresses before export/ })).toBeNull();
  });

  it("is not offered for enriched leads without a street, which could not be validated", async () => {
    await openExport({ get_claimed_leads: [claimedLead(1, { enriched: true }), claimedLead(2, { enriched: true }, { defendant_street: " " }), claimedLead(3)] });
    expect(dialog().queryByRole("checkbox", { name: /CASS-Certify addresses before export/ })).toBeNull();
  });

  it("one address reads in the singular", async () => {
    await openExport({ get_claimed_leads: [claimedLead(1, { enriched: true }, { defendant_street: "1 Main St" }), claimedLead(2), claimedLead(3)] });
    expect(check("CASS-Certify addresses before export")).toHaveAccessibleDescription(
      "Validate 1 enriched address for deliverability (ZIP+4 included)",
    );
  });
});
