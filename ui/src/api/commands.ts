// One typed function per command that the pages call. Each sends exactly the argument keys the
// native side reads (camelCase at the top level, records with their own snake_case fields),
// leaves undefined values out and sends null where the interface means "none".

import { invoke } from "./bridge";
import type {
  AnalyticsBundle,
  AnalyticsFilterRequest,
  AuthLoginResult,
  AuthSessionInfo,
  BulkEnrichmentResult,
  BulkValidationResult,
  CalendarEvent,
  Charge,
  ChartDataPoint,
  ClaimedLead,
  ClaimedLeadDetails,
  ClaimedLeadsFilter,
  ClaimedLeadWithLead,
  CloudExportResult,
  CloudPresortExportResult,
  ContextualFilterOptions,
  CreateWebhookRequest,
  DashboardStats,
  DevCreatePlanRequest,
  DevCreateTenantRequest,
  DevCreateUserRequest,
  DevInvitationResult,
  DevPlanInfo,
  DevPlanListResult,
  DevQuotaUsageResult,
  DevResetQuotaRequest,
  DevTenantInfo,
  DevTenantListResult,
  DevUpdatePlanRequest,
  DevUpdateTenantRequest,
  DevUpdateUserRequest,
  DevUserInfo,
  DevUserListResult,
  DocketEntry,
  EmailSettings,
  EmailSettingsAnswer,
  EnrichmentProvider,
  EnrichmentResult,
  ExportResult,
  ExportRule,
  ExportRuleInput,
  FilterOptions,
  GenerateLetterRequest,
  GenerateLetterResponse,
  GenerationHistoryItem,
  Granularity,
  InstallationType,
  Invitation,
  InvitationWithDetails,
  LeadFilter,
  LeadId,
  LeadListResult,
  MailClass,
  Placeholder,
  PresortExportResult,
  PresortPreview,
  PresortQuotaCheck,
  PromptTemplate,
  QuotaStatus,
  RuleTestRequest,
  RuleTestResult,
  SavedSearch,
  StorageItem,
  StorageQuotaResponse,
  StorageStatusResponse,
  Tenant,
  TimeSeriesPointV2,
  UpdateWebhookRequest,
  UploadResponse,
  User,
  UserTenant,
  ValidationResult,
  Webhook,
} from "./types";

/** An empty or missing text is sent as an explicit none. */
function textOrNull(text: string | null | undefined): string | null {
  return text ? text : null;
}

// ---- Session and organizations ----

export const authGetSession = () => invoke<AuthSessionInfo | null>("auth_get_session");
export const authLogin = () => invoke<AuthLoginResult>("auth_login");
export const authLogout = () => invoke<null>("auth_logout");

/** Whether the signed-in user may use the developer console; a rejection counts as no. */
export async function devCheckAccess(): Promise<boolean> {
  try {
    return (await invoke<boolean>("dev_check_access")) === true;
  } catch {
    return false;
  }
}

export const getUserTenants = () => invoke<UserTenant[]>("get_user_tenants");
export const switchTenant = (tenantId: string) => invoke<Tenant>("switch_tenant", { tenantId });
export const createOrganization = (name: string) =>
  invoke<Tenant>("create_organization", { name });
export const getMyPendingInvitations = () =>
  invoke<InvitationWithDetails[]>("get_my_pending_invitations");

// ---- Dashboard ----

export const getDashboardStats = () => invoke<DashboardStats>("get_dashboard_stats");

// ---- Court-record leads and saved searches ----

/** `sortBy` is a key of the native sort table (anything else orders by filing date); `sortOrder` "asc" or "desc". */
export const getLeads = (
  filter: LeadFilter,
  limit: number,
  offset: number,
  sort: { sortBy?: string; sortOrder?: "asc" | "desc" } = {},
) => invoke<LeadListResult>("get_leads", { filter, limit, offset, ...sort });
export const getLeadIdsFiltered = (filter: LeadFilter) =>
  invoke<LeadId[]>("get_lead_ids_filtered", { filter });
export const getFilterOptions = () => invoke<FilterOptions>("get_filter_options");
export const getContextualFilterOptions = (filter: LeadFilter) =>
  invoke<ContextualFilterOptions>("get_contextual_filter_options", { filter });
export const getLeadCharges = (leadId: LeadId) => invoke<Charge[]>("get_lead_charges", { leadId });
export const getLeadEvents = (leadId: LeadId) =>
  invoke<CalendarEvent[]>("get_lead_events", { leadId });
export const getDocketEntries = (leadId: LeadId) =>
  invoke<DocketEntry[]>("get_docket_entries", { leadId });
export const claimLeads = (leadIds: LeadId[]) => invoke<ClaimedLead[]>("claim_leads", { leadIds });
export const getClaimedLeadIds = () => invoke<LeadId[]>("get_claimed_lead_ids");
export const getSavedSearches = () => invoke<SavedSearch[]>("get_saved_searches");
export const createSavedSearch = (
  name: string,
  description: string | null | undefined,
  filters: LeadFilter,
) => invoke<SavedSearch>("create_saved_search", { name, description, filters });
export const deleteSavedSearch = (searchId: string) =>
  invoke<boolean>("delete_saved_search", { searchId });

// ---- Claimed leads ----

function claimedLeadsFilterArgs(filter: ClaimedLeadsFilter): Record<string, unknown> {
  return {
    enriched: filter.enriched,
    claimedFrom: filter.claimedFrom,
    claimedTo: filter.claimedTo,
    filingFrom: filter.filingFrom,
    filingTo: filter.filingTo,
    search: textOrNull(filter.search),
    exported: filter.exported,
    validated: filter.validated,
  };
}

export const getClaimedLeads = (
  page: { limit?: number; offset?: number } = {},
  filter: ClaimedLeadsFilter = {},
) =>
  invoke<ClaimedLeadWithLead[]>("get_claimed_leads", {
    limit: page.limit,
    offset: page.offset,
    ...claimedLeadsFilterArgs(filter),
  });
export const getClaimedLeadsCount = (filter: ClaimedLeadsFilter = {}) =>
  invoke<number>("get_claimed_leads_count", claimedLeadsFilterArgs(filter));
export const getClaimedLeadIdsFiltered = (filter: ClaimedLeadsFilter = {}) =>
  invoke<string[]>("get_claimed_lead_ids_filtered", claimedLeadsFilterArgs(filter));
export const getClaimedLeadDetails = (claimedLeadId: string) =>
  invoke<ClaimedLeadDetails>("get_claimed_lead_details", { claimedLeadId });
export const updateClaimedLeadNotes = (claimedLeadId: string, notes: string | null) =>
  invoke<null>("update_claimed_lead_notes", { claimedLeadId, notes });

export type ClaimedLeadFlag = "mailed" | "emailed" | "texted" | "responded" | "hired";

/** set_claimed_lead_mailed, _emailed, _texted, _responded or _hired. */
export const setClaimedLeadFlag = (flag: ClaimedLeadFlag, claimedLeadId: string, value: boolean) =>
  invoke<null>(`set_claimed_lead_${flag}`, { claimedLeadId, value });
export const setClaimedLeadMailed = (claimedLeadId: string, value: boolean) =>
  setClaimedLeadFlag("mailed", claimedLeadId, value);
export const setClaimedLeadEmailed = (claimedLeadId: string, value: boolean) =>
  setClaimedLeadFlag("emailed", claimedLeadId, value);
export const setClaimedLeadTexted = (claimedLeadId: string, value: boolean) =>
  setClaimedLeadFlag("texted", claimedLeadId, value);
export const setClaimedLeadResponded = (claimedLeadId: string, value: boolean) =>
  setClaimedLeadFlag("responded", claimedLeadId, value);
export const setClaimedLeadHired = (claimedLeadId: string, value: boolean) =>
  setClaimedLeadFlag("hired", claimedLeadId, value);

// ---- Enrichment and address validation ----

export const enrichLead = (claimedLeadId: string, provider: EnrichmentProvider) =>
  invoke<EnrichmentResult>("enrich_lead", { claimedLeadId, provider });
export const enrichLeadsParallel = (claimedLeadIds: string[], provider: EnrichmentProvider) =>
  invoke<BulkEnrichmentResult>("enrich_leads_parallel", { claimedLeadIds, provider });
export const validateAddress = (claimedLeadId: string) =>
  invoke<ValidationResult>("validate_address", { claimedLeadId });
export const validateAddressesParallel = (claimedLeadIds: string[]) =>
  invoke<BulkValidationResult>("validate_addresses_parallel", { claimedLeadIds });

// ---- Exports, presort and export rules ----

export const exportClaimedLeadsCsv = (claimedLeadIds: string[], filePath: string, ruleIds: string[]) =>
  invoke<ExportResult>("export_claimed_leads_csv", { claimedLeadIds, filePath, ruleIds });
export const exportClaimedLeadsCloud = (claimedLeadIds: string[], ruleIds: string[]) =>
  invoke<CloudExportResult>("export_claimed_leads_cloud", { claimedLeadIds, ruleIds });

export interface PresortOptions {
  mailClass?: MailClass;
  excludeNonDeliverable?: boolean;
}

function presortArgs(options: PresortOptions) {
  return {
    mailClass: options.mailClass ?? "first-class",
    excludeNonDeliverable: options.excludeNonDeliverable ?? true,
  };
}

export const previewPresort = (claimedLeadIds: string[], options: PresortOptions = {}) =>
  invoke<PresortPreview>("preview_presort", { claimedLeadIds, ...presortArgs(options) });
export const getPresortQuota = () => invoke<PresortQuotaCheck>("get_presort_quota");
export const exportClaimedLeadsWithPresort = (
  claimedLeadIds: string[],
  filePath: string,
  ruleIds: string[],
  options: PresortOptions = {},
) =>
  invoke<PresortExportResult>("export_claimed_leads_with_presort", {
    claimedLeadIds,
    filePath,
    ...presortArgs(options),
    ruleIds,
  });
export const exportClaimedLeadsCloudWithPresort = (
  claimedLeadIds: string[],
  ruleIds: string[],
  options: PresortOptions = {},
) =>
  invoke<CloudPresortExportResult>("export_claimed_leads_cloud_with_presort", {
    claimedLeadIds,
    ...presortArgs(options),
    ruleIds,
  });

export const getExportRules = () => invoke<ExportRule[]>("get_export_rules");
export const createExportRule = (rule: ExportRuleInput) =>
  invoke<ExportRule>("create_export_rule", { rule });
export const updateExportRule = (ruleId: string, rule: ExportRuleInput) =>
  invoke<ExportRule>("update_export_rule", { ruleId, rule });
export const deleteExportRule = (ruleId: string) => invoke<boolean>("delete_export_rule", { ruleId });
export const reorderExportRules = (ruleIds: string[]) =>
  invoke<null>("reorder_export_rules", { ruleIds });
export const toggleExportRule = (ruleId: string, enabled: boolean) =>
  invoke<ExportRule>("toggle_export_rule", { ruleId, enabled });
export const testExportRule = (request: RuleTestRequest) =>
  invoke<RuleTestResult>("test_export_rule", { request });

// ---- Cloud storage ----

export const storageGetStatus = () => invoke<StorageStatusResponse>("storage_get_status");
export const storageEnable = () => invoke<StorageStatusResponse>("storage_enable");
export const storageGetQuota = () => invoke<StorageQuotaResponse>("storage_get_quota");
export const storageListFiles = (path: string) =>
  invoke<StorageItem[]>("storage_list_files", { path });

/** The bytes go as a Uint8Array, which the bridge carries as base64. */
export const storageUploadFile = (
  path: string,
  data: Uint8Array | readonly number[],
  contentType?: string | null,
) =>
  invoke<UploadResponse>("storage_upload_file", {
    path,
    data: data instanceof Uint8Array ? data : Uint8Array.from(data),
    contentType: contentType || "application/octet-stream",
  });

/** Without `expiresInSecs` the native side's default expiry applies. */
export const storageGetDownloadUrl = (path: string, expiresInSecs?: number) =>
  invoke<string>("storage_get_download_url", { path, expiresInSecs });
export const storageDelete = (path: string) => invoke<null>("storage_delete", { path });
export const storageCreateFolder = (path: string) => invoke<null>("storage_create_folder", { path });
export const storageRename = (oldPath: string, newName: string) =>
  invoke<null>("storage_rename", { oldPath, newName });

// ---- AI letters (the tenant id is always the session's current tenant) ----

export const aiGetQuota = (tenantId: string) => invoke<QuotaStatus>("ai_get_quota", { tenantId });
export const aiGenerateLetter = (
  tenantId: string,
  request: { prompt: string; case_type?: string | null; template_id?: string | null },
) => {
  const letter: GenerateLetterRequest = {
    prompt: request.prompt,
    case_type: textOrNull(request.case_type),
    template_id: textOrNull(request.template_id),
  };
  return invoke<GenerateLetterResponse>("ai_generate_letter", { tenantId, request: letter });
};
export const aiGetHistory = (tenantId: string, limit?: number, offset?: number) =>
  invoke<GenerationHistoryItem[]>("ai_get_history", { tenantId, limit, offset });
export const aiGetDefaultPrompts = () => invoke<PromptTemplate[]>("ai_get_default_prompts");
export const aiGetPlaceholders = (caseType: string | null) =>
  invoke<Placeholder[]>("ai_get_placeholders", { caseType: textOrNull(caseType) });

// ---- Analytics ----

export const analyticsGetDashboardBundle = (filters: AnalyticsFilterRequest, forceRefresh: boolean) =>
  invoke<AnalyticsBundle>("analytics_get_dashboard_bundle", { filters, forceRefresh });
export const analyticsGetFilingsOverTimeV2 = (
  filters: AnalyticsFilterRequest,
  granularity: Granularity,
  groupByCaseType: boolean,
) =>
  invoke<TimeSeriesPointV2[]>("analytics_get_filings_over_time_v2", {
    filters,
    granularity,
    groupByCaseType,
  });
export const analyticsGetFilingsByCounty = (filters: AnalyticsFilterRequest) =>
  invoke<ChartDataPoint[]>("analytics_get_filings_by_county", { filters });
export const analyticsGetCaseTypes = (filters: AnalyticsFilterRequest) =>
  invoke<string[]>("analytics_get_case_types", { filters });
export const analyticsGetTopCharges = (filters: AnalyticsFilterRequest, limit: number) =>
  invoke<ChartDataPoint[]>("analytics_get_top_charges", { filters, limit });
/** Leave `caseType` undefined when every case type is chosen. */
export const analyticsGetTopPlaintiffs = (
  filters: AnalyticsFilterRequest,
  limit: number,
  caseType?: string,
) => invoke<ChartDataPoint[]>("analytics_get_top_plaintiffs", { filters, limit, caseType });

// ---- Settings, integrations, team and gender data ----

export const getEmailSettings = () => invoke<EmailSettingsAnswer>("get_email_settings");
export const saveEmailSettings = (settings: EmailSettings) =>
  invoke<unknown>("save_email_settings", { settings });
/** Without a recipient none is sent, and the native side refuses. */
export const testEmailConnection = (settings: EmailSettings, testRecipient: string | undefined) =>
  invoke<boolean>("test_email_connection", { settings, testRecipient });

export const getWebhooks = () => invoke<Webhook[]>("get_webhooks");
export const createWebhook = (request: CreateWebhookRequest) =>
  invoke<Webhook>("create_webhook", { request });
/** An empty secret is sent as null, which keeps the stored one. */
export const updateWebhook = (request: UpdateWebhookRequest) =>
  invoke<unknown>("update_webhook", { request: { ...request, secret: textOrNull(request.secret) } });
export const deleteWebhook = (webhookId: string) => invoke<unknown>("delete_webhook", { webhookId });
export const testWebhook = (webhookId: string, url: string, secret: string | null) =>
  invoke<boolean>("test_webhook", { webhookId, url, secret: textOrNull(secret) });

export const updateTenantDetails = (name: string, address: string | null) =>
  invoke<Tenant>("update_tenant_details", { name, address: textOrNull(address) });
export const updateTenantMailerId = (uspsMailerId: string | null) =>
  invoke<Tenant>("update_tenant_mailer_id", { uspsMailerId: textOrNull(uspsMailerId) });
export const updateUserProfile = (firstName: string, lastName: string) =>
  invoke<User>("update_user_profile", { firstName, lastName });
export const acceptOrgInvitation = (invitationId: string) =>
  invoke<boolean>("accept_org_invitation", { invitationId });
export const declineOrgInvitation = (invitationId: string) =>
  invoke<boolean>("decline_org_invitation", { invitationId });

export const getGenderDbStatus = () => invoke<number>("get_gender_db_status");
export const syncGenderData = () => invoke<number>("sync_gender_data");
export const devUploadGenderCsv = (csvPath: string) =>
  invoke<string>("dev_upload_gender_csv", { csvPath });
export const getInstallationType = () => invoke<InstallationType>("get_installation_type");

export const getTeamMembers = () => invoke<User[]>("get_team_members");
export const getPendingInvitations = () => invoke<Invitation[]>("get_pending_invitations");
export const sendInvitation = (email: string, role: string) =>
  invoke<Invitation>("send_invitation", { email, role });
export const cancelInvitation = (invitationId: string) =>
  invoke<boolean>("cancel_invitation", { invitationId });

// ---- Developer console ----

/** `search` is sent only where the list has a search box; empty means none. */
export const devListTenants = (limit: number, offset: number, search?: string | null) =>
  invoke<DevTenantListResult>("dev_list_tenants", {
    limit,
    offset,
    search: search === undefined ? undefined : textOrNull(search),
  });
export const devGetTenant = (tenantId: string) => invoke<DevTenantInfo>("dev_get_tenant", { tenantId });
export const devCreateTenant = (request: DevCreateTenantRequest) =>
  invoke<DevTenantInfo>("dev_create_tenant", {
    request: { ...request, plan_id: textOrNull(request.plan_id) },
  });
export const devUpdateTenant = (request: DevUpdateTenantRequest) =>
  invoke<DevTenantInfo>("dev_update_tenant", { request });
export const devGetTenantUsers = (tenantId: string) =>
  invoke<DevUserInfo[]>("dev_get_tenant_users", { tenantId });
export const devListUsers = (limit: number, offset: number, search: string | null) =>
  invoke<DevUserListResult>("dev_list_users", { limit, offset, search: textOrNull(search) });
export const devGetUser = (userId: string) => invoke<DevUserInfo>("dev_get_user", { userId });
export const devCreateUser = (request: DevCreateUserRequest) =>
  invoke<DevUserInfo>("dev_create_user", { request });
export const devUpdateUser = (request: DevUpdateUserRequest) =>
  invoke<DevUserInfo>("dev_update_user", { request });
export const devListPlans = () => invoke<DevPlanListResult>("dev_list_plans");
export const devCreatePlan = (request: DevCreatePlanRequest) =>
  invoke<DevPlanInfo>("dev_create_plan", { request });
export const devUpdatePlan = (request: DevUpdatePlanRequest) =>
  invoke<DevPlanInfo>("dev_update_plan", { request });
export const devGetQuotaUsage = (tenantId: string) =>
  invoke<DevQuotaUsageResult>("dev_get_quota_usage", { tenantId });
export const devResetQuota = (request: DevResetQuotaRequest) =>
  invoke<DevQuotaUsageResult>("dev_reset_quota", { request });
export const devSendInvitation = (tenantId: string, email: string, role: string) =>
  invoke<DevInvitationResult>("dev_send_invitation", { tenantId, email, role });
