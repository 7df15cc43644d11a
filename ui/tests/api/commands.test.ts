import { describe, expect, it, vi } from "vitest";
import { CommandError, errorText, invoke, listen } from "../../src/api/bridge";
import * as commands from "../../src/api/commands";
import type { ExportRuleInput } from "../../src/api/types";
import { installFakeBridge } from "../support/fakeBridge";

const RULE: ExportRuleInput = {
  name: "Round amounts",
  target_column: "amount",
  conditions: { logic: "always", clauses: [] },
  action: { type: "set_value", value: "0" },
  fallback: { type: "none" },
};

// What each typed function puts on the bridge: command name and argument object, exactly.
const ENCODINGS: [string, () => Promise<unknown>, string, Record<string, unknown>][] = [
  ["no parameters", () => commands.getDashboardStats(), "get_dashboard_stats", {}],
  ["camelCase keys", () => commands.switchTenant("t-1"), "switch_tenant", { tenantId: "t-1" }],
  [
    "a record keeps its snake_case fields and drops undefined ones",
    () =>
      commands.getLeads(
        { case_types: ["Civil"], filing_date_from: "2026-01-01", search_text: undefined },
        50,
        100,
      ),
    "get_leads",
    { filter: { case_types: ["Civil"], filing_date_from: "2026-01-01" }, limit: 50, offset: 100 },
  ],
  ["lead ids are integers", () => commands.claimLeads([101, 202]), "claim_leads", { leadIds: [101, 202] }],
  [
    "an empty claimed-lead query is an empty object but for the explicit no-search",
    () => commands.getClaimedLeads(),
    "get_claimed_leads",
    { search: null },
  ],
  [
    "claimed-lead filters in full",
    () =>
      commands.getClaimedLeads(
        { limit: 25, offset: 50 },
        {
          enriched: true,
          exported: false,
          validated: null,
          claimedFrom: "2026-01-01",
          claimedTo: "2026-01-31",
          filingFrom: "2025-12-01",
          filingTo: "2025-12-31",
          search: "CR-12",
        },
      ),
    "get_claimed_leads",
    {
      limit: 25,
      offset: 50,
      enriched: true,
      claimedFrom: "2026-01-01",
      claimedTo: "2026-01-31",
      filingFrom: "2025-12-01",
      filingTo: "2025-12-31",
      search: "CR-12",
      exported: false,
      validated: null,
    },
  ],
  [
    "the count takes the same filters without paging",
    () => commands.getClaimedLeadsCount({ search: "" }),
    "get_claimed_leads_count",
    { search: null },
  ],
  [
    "a flag command per flag",
    () => commands.setClaimedLeadResponded("c-1", true),
    "set_claimed_lead_responded",
    { claimedLeadId: "c-1", value: true },
  ],
  [
    "the provider travels with enrichment",
    () => commands.enrichLeadsParallel(["c-1", "c-2"], "peopledata"),
    "enrich_leads_parallel",
    { claimedLeadIds: ["c-1", "c-2"], provider: "peopledata" },
  ],
  [
    "an export without chosen rules sends an empty list",
    () => commands.exportClaimedLeadsCsv(["c-1"], "/home/a/leads.csv", []),
    "export_claimed_leads_csv",
    { claimedLeadIds: ["c-1"], filePath: "/home/a/leads.csv", ruleIds: [] },
  ],
  [
    "presort defaults to First-Class and excluding undeliverable addresses",
    () => commands.previewPresort(["c-1"]),
    "preview_presort",
    { claimedLeadIds: ["c-1"], mailClass: "first-class", excludeNonDeliverable: true },
  ],
  [
    "presort options as chosen",
    () =>
      commands.exportClaimedLeadsCloudWithPresort(["c-1"], ["r-1"], {
        mailClass: "marketing",
        excludeNonDeliverable: false,
      }),
    "export_claimed_leads_cloud_with_presort",
    { claimedLeadIds: ["c-1"], mailClass: "marketing", excludeNonDeliverable: false, ruleIds: ["r-1"] },
  ],
  [
    "a rule test wraps its request",
    () => commands.testExportRule({ rule: RULE, sample_lead: { amount: "12" } }),
    "test_export_rule",
    { request: { rule: RULE, sample_lead: { amount: "12" } } },
  ],
  [
    "file bytes as bytes, with the fallback content type",
    () => commands.storageUploadFile("/documents/a.bin", new Uint8Array([0, 127, 255]), ""),
    "storage_upload_file",
    { path: "/documents/a.bin", data: new Uint8Array([0, 127, 255]), contentType: "application/octet-stream" },
  ],
  [
    "a list of numbers as bytes too",
    () => commands.storageUploadFile("/documents/a.bin", [1, 2], "text/plain"),
    "storage_upload_file",
    { path: "/documents/a.bin", data: new Uint8Array([1, 2]), contentType: "text/plain" },
  ],
  [
    "a download link without expiry leaves the key out",
    () => commands.storageGetDownloadUrl("/exports/a.csv"),
    "storage_get_download_url",
    { path: "/exports/a.csv" },
  ],
  [
    "a download link with expiry",
    () => commands.storageGetDownloadUrl("/exports/a.csv", 600),
    "storage_get_download_url",
    { path: "/exports/a.csv", expiresInSecs: 600 },
  ],
  [
    "a letter request without case type and template sends nulls",
    () => commands.aiGenerateLetter("t-1", { prompt: "Write to the defendant about options." }),
    "ai_generate_letter",
    {
      tenantId: "t-1",
      request: { prompt: "Write to the defendant about options.", case_type: null, template_id: null },
    },
  ],
  [
    "history sends the tenant and the page",
    () => commands.aiGetHistory("t-1", 20, 0),
    "ai_get_history",
    { tenantId: "t-1", limit: 20, offset: 0 },
  ],
  [
    "placeholders without a case type send null",
    () => commands.aiGetPlaceholders(null),
    "ai_get_placeholders",
    { caseType: null },
  ],
  [
    "top plaintiffs for every case type leave the case type out",
    () => commands.analyticsGetTopPlaintiffs({ date_from: "2026-01-01", date_to: null }, 10),
    "analytics_get_top_plaintiffs",
    { filters: { date_from: "2026-01-01", date_to: null }, limit: 10 },
  ],
  [
    "the bundle with its refresh switch",
    () => commands.analyticsGetDashboardBundle({ counties: ["Erie"] }, true),
    "analytics_get_dashboard_bundle",
    { filters: { counties: ["Erie"] }, forceRefresh: true },
  ],
  [
    "an empty address and mailer id are sent as null",
    () => commands.updateTenantDetails("Firm", ""),
    "update_tenant_details",
    { name: "Firm", address: null },
  ],
  [
    "an emptied mailer id is sent as null",
    () => commands.updateTenantMailerId(""),
    "update_tenant_mailer_id",
    { uspsMailerId: null },
  ],
  [
    "profile names",
    () => commands.updateUserProfile("Ann", "Lee"),
    "update_user_profile",
    { firstName: "Ann", lastName: "Lee" },
  ],
  [
    "a webhook update with an empty secret keeps the stored one",
    () =>
      commands.updateWebhook({
        id: "w-1",
        name: "CRM",
        url: "https://crm.example/hook",
        secret: "",
        enabled: true,
        events: ["lead_claimed"],
      }),
    "update_webhook",
    {
      request: {
        id: "w-1",
        name: "CRM",
        url: "https://crm.example/hook",
        secret: null,
        enabled: true,
        events: ["lead_claimed"],
      },
    },
  ],
  [
    "a webhook test with an empty secret",
    () => commands.testWebhook("", "https://crm.example/hook", ""),
    "test_webhook",
    { webhookId: "", url: "https://crm.example/hook", secret: null },
  ],
  [
    "e-mail test recipient",
    () => commands.testEmailConnection({ provider: "smtp", enabled: true, smtp_use_tls: true }, "a@b.example"),
    "test_email_connection",
    { settings: { provider: "smtp", enabled: true, smtp_use_tls: true }, testRecipient: "a@b.example" },
  ],
  [
    "a developer tenant without a plan sends a null plan",
    () => commands.devCreateTenant({ name: "New Firm", plan_id: "" }),
    "dev_create_tenant",
    { request: { name: "New Firm", plan_id: null } },
  ],
  [
    "the tenant list with an empty search box",
    () => commands.devListTenants(20, 40, ""),
    "dev_list_tenants",
    { limit: 20, offset: 40, search: null },
  ],
  [
    "a tenant list without a search box",
    () => commands.devListTenants(50, 0),
    "dev_list_tenants",
    { limit: 50, offset: 0 },
  ],
  [
    "a quota reset request",
    () =>
      commands.devResetQuota({
        tenant_id: "t-1",
        quota_type: "enrichment",
        reset_daily: true,
        reset_monthly: false,
      }),
    "dev_reset_quota",
    { request: { tenant_id: "t-1", quota_type: "enrichment", reset_daily: true, reset_monthly: false } },
  ],
  [
    "a developer invitation",
    () => commands.devSendInvitation("t-1", "new@firm.example", "member"),
    "dev_send_invitation",
    { tenantId: "t-1", email: "new@firm.example", role: "member" },
  ],
];

describe("invocation encoding", () => {
  it.each(ENCODINGS)("%s", async (_case, call, cmd, args) => {
    const bridge = installFakeBridge();
    await call();
    expect(bridge.calls).toEqual([{ cmd, args }]);
  });

  it("answers with the command's JSON value", async () => {
    installFakeBridge(() => ({ total_claimed: 12, claimed_today: 1, claimed_this_month: 5 }));
    await expect(commands.getDashboardStats()).resolves.toEqual({
      total_claimed: 12,
      claimed_today: 1,
      claimed_this_month: 5,
    });
  });

  it("sends shell commands through the same bridge", async () => {
    const bridge = installFakeBridge(() => "1.14.1");
    await expect(invoke("plugin:app|version")).resolves.toBe("1.14.1");
    expect(bridge.calls).toEqual([{ cmd: "plugin:app|version", args: {} }]);
  });
});

describe("error text of a rejection", () => {
  it.each([
    ["a command's error text", "Daily enrichment limit reached (5/5). Limit resets at midnight UTC."],
    ["an error object's message", new Error("Command get_leads not found")],
    ["any other value as text", 42],
  ])("%s", async (_case, reason) => {
    installFakeBridge(() => Promise.reject(reason));
    const failure = await commands.getLeads({}, 50, 0).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(CommandError);
    expect(errorText(failure)).toBe(reason instanceof Error ? reason.message : String(reason));
    expect((failure as CommandError).reason).toBe(reason);
  });

  it("a thrown bridge is read the same way", async () => {
    window.__ZIZIVIDO_IPC__ = {
      invoke: () => {
        throw "Invalid args `leadId` for command `get_lead_charges`";
      },
      listen: async () => () => {},
    };
    await expect(commands.getLeadCharges(1)).rejects.toThrow(
      "Invalid args `leadId` for command `get_lead_charges`",
    );
  });

  it("without a bridge the invocation rejects instead of throwing", async () => {
    const pending = commands.getUserTenants();
    await expect(pending).rejects.toBeInstanceOf(CommandError);
  });

  it("dev_check_access counts a rejection as no access", async () => {
    installFakeBridge(() => Promise.reject("Not authenticated"));
    await expect(commands.devCheckAccess()).resolves.toBe(false);
    installFakeBridge(() => true);
    await expect(commands.devCheckAccess()).resolves.toBe(true);
  });
});

describe("listen", () => {
  it("hands the payload to the handler until the returned function stops it", async () => {
    const bridge = installFakeBridge();
    const handler = vi.fn();
    const stop = await listen("enrichment:progress", handler);
    const progress = {
      total: 10,
      completed: 3,
      successful: 2,
      failed: 1,
      skipped: 0,
      retried: 0,
      rate_limited: false,
    };

    bridge.emit("enrichment:progress", progress);
    bridge.emit("validation:progress", { ...progress, completed: 9 });
    expect(handler).toHaveBeenCalledTimes(1);
    expect(handler).toHaveBeenCalledWith({ event: "enrichment:progress", payload: progress });

    stop();
    bridge.emit("enrichment:progress", progress);
    expect(handler).toHaveBeenCalledTimes(1);
    expect(bridge.listenerCount("enrichment:progress")).toBe(0);
  });
});
