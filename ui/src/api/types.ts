// Records exchanged with the native side. Field names are the native side's snake_case JSON
// keys; pages read the fields they need and treat missing ones as absent, so most are optional.

/** Court-record lead ids are 64-bit integers; every other id is a text. */
export type LeadId = number;

export type EnrichmentProvider = "whitepages" | "peopledata";
export type MailClass = "first-class" | "marketing";
export type Granularity = "day" | "week" | "month";
export type BatchKind = "enrichment" | "validation";

// ---- Session, users, organizations ----

export interface User {
  id: string;
  tenant_id?: string;
  email: string;
  phone?: string | null;
  first_name: string;
  last_name: string;
  role: string;
  avatar_url?: string | null;
  is_active?: boolean;
  created_at?: string;
  updated_at?: string;
}

/** A tenant; the plan's name and limits follow when a plan is attached. */
export interface Tenant {
  id: string;
  name: string;
  address?: string | null;
  usps_mailer_id?: string | null;
  plan_id?: string | null;
  plan_period_start?: string | null;
  plan_period_end?: string | null;
  stripe_customer_id?: string | null;
  created_at?: string;
  updated_at?: string;
  plan_name?: string | null;
  max_users?: number | null;
  max_leads_daily?: number | null;
  max_leads_monthly?: number | null;
  max_enrichments_daily?: number | null;
  max_enrichments_monthly?: number | null;
  max_exports_daily?: number | null;
  max_address_validations_daily?: number | null;
  max_address_validations_monthly?: number | null;
  max_presorts_daily?: number | null;
  max_presorts_monthly?: number | null;
  [planField: string]: unknown;
}

export interface AuthSessionInfo {
  user: User;
  tenant: Tenant;
}
export type AuthLoginResult = AuthSessionInfo;

export interface UserTenant {
  id: string;
  user_id: string;
  tenant_id: string;
  tenant_name: string;
  role: string;
  is_primary: boolean;
  joined_at?: string;
}

export interface Invitation {
  id: string;
  tenant_id: string;
  email: string;
  role: string;
  invited_by: string;
  token?: string;
  expires_at: string;
  accepted_at: string | null;
  created_at: string;
  /** In the answer of send_invitation only: whether an e-mail went out. */
  email_sent?: boolean;
}

export interface InvitationWithDetails extends Invitation {
  tenant_name: string;
  inviter_name?: string | null;
}

// ---- Court-record leads ----

export interface LeadFilter {
  counties?: string[];
  case_types?: string[];
  case_statuses?: string[];
  courts?: string[];
  charge_grades?: string[];
  statutes?: string[];
  arresting_agencies?: string[];
  townships?: string[];
  plaintiff_names?: string[];
  exclude_lead_ids?: LeadId[];
  filing_date_from?: string | null;
  filing_date_to?: string | null;
  next_hearing_from?: string | null;
  next_hearing_to?: string | null;
  defendant_name?: string | null;
  search_text?: string | null;
  /** Cents. */
  claim_amount_min?: number | null;
  /** Cents. */
  claim_amount_max?: number | null;
  [otherKey: string]: unknown;
}

export interface Lead {
  id: LeadId;
  docket_number: string;
  case_caption?: string | null;
  case_type?: string | null;
  case_status?: string | null;
  filing_date?: string | null;
  county?: string | null;
  court_office?: string | null;
  otn?: string | null;
  complaint_number?: string | null;
  incident_number?: string | null;
  dob?: string | null;
  docket_sheet_url?: string | null;
  court_summary_url?: string | null;
  next_hearing_date?: string | null;
  next_hearing_time?: string | null;
  next_hearing_type?: string | null;
  primary_charge?: string | null;
  /** Cents. */
  claim_amount?: number | null;
  arresting_agency?: string | null;
  township?: string | null;
  judge_name?: string | null;
  defendant_first_name?: string | null;
  defendant_middle_name?: string | null;
  defendant_last_name?: string | null;
  defendant_suffix?: string | null;
  defendant_sex?: string | null;
  defendant_race?: string | null;
  defendant_phone?: string | null;
  defendant_email?: string | null;
  defendant_docket_city?: string | null;
  defendant_docket_state?: string | null;
  defendant_docket_zip?: string | null;
  defendant_street?: string | null;
  defendant_city?: string | null;
  defendant_state?: string | null;
  defendant_zip?: string | null;
  defendant_address_validated?: boolean | null;
  defendant_address_deliverable?: boolean | null;
  defendant_address_deliverability_status?: string | null;
  defendant_validated_street?: string | null;
  defendant_validated_city?: string | null;
  defendant_validated_state?: string | null;
  defendant_validated_zip?: string | null;
  defendant_validated_zip4?: string | null;
  plaintiff_first_name?: string | null;
  plaintiff_last_name?: string | null;
  plaintiff_is_organization?: boolean | null;
  plaintiff_phone?: string | null;
  plaintiff_email?: string | null;
  defendant_attorney_name?: string | null;
  defendant_attorney_firm?: string | null;
  defendant_attorney_phone?: string | null;
  plaintiff_attorney_name?: string | null;
  plaintiff_attorney_firm?: string | null;
  plaintiff_attorney_phone?: string | null;
}

export interface LeadListResult {
  leads: Lead[];
  total: number;
  limit: number;
  offset: number;
}

export interface Charge {
  id: string | number;
  description?: string | null;
  grade?: string | null;
  statute?: string | null;
  disposition?: string | null;
  disposition_date?: string | null;
  is_lead_charge?: boolean;
}

export interface CalendarEvent {
  id: string | number;
  event_type?: string | null;
  event_date?: string | null;
  event_time?: string | null;
  location?: string | null;
}

export interface DocketEntry {
  id: string | number;
  filed_date?: string | null;
  entry_text?: string | null;
  filer?: string | null;
  applies_to?: string | null;
}

export interface FilterOptions {
  counties: string[];
  case_types: string[];
  case_statuses: string[];
  charge_grades: string[];
  courts: string[];
  statutes: string[];
  arresting_agencies: string[];
  townships: string[];
}

export interface StatuteOption {
  full_code: string;
  description?: string | null;
}

export interface ContextualFilterOptions {
  statutes: StatuteOption[];
  arresting_agencies: string[];
  townships: string[];
}

export interface SavedSearch {
  id: string;
  name: string;
  description?: string | null;
  /** The saved filter as JSON text. */
  filters_json: string;
  created_at?: string;
  updated_at?: string;
}

// ---- Claimed leads and dashboard ----

export interface ClaimedLead {
  id: string;
  lead_id: LeadId;
  docket_number?: string;
  claimed_at?: string;
  [field: string]: unknown;
}

export interface ClaimedLeadWithLead {
  id: string;
  lead_id: LeadId;
  docket_number: string;
  claimed_at: string;
  notes?: string | null;
  enriched?: boolean;
  enriched_at?: string | null;
  exported?: boolean;
  validated?: boolean;
  mailed?: boolean;
  emailed?: boolean;
  texted?: boolean;
  responded?: boolean;
  hired?: boolean;
  lead?: Lead | null;
}

export interface ClaimedLeadDetails extends ClaimedLeadWithLead {
  charges?: Pick<Charge, "description" | "statute" | "grade">[];
  events?: Pick<CalendarEvent, "event_type" | "event_date" | "event_time">[];
}

/** The filters shared by the claimed-lead list, its count and its id list. */
export interface ClaimedLeadsFilter {
  enriched?: boolean | null;
  exported?: boolean | null;
  validated?: boolean | null;
  claimedFrom?: string | null;
  claimedTo?: string | null;
  filingFrom?: string | null;
  filingTo?: string | null;
  /** Case-insensitive part of the docket number; empty means no search. */
  search?: string | null;
}

export interface DashboardStats {
  total_claimed: number;
  claimed_today: number;
  claimed_this_month: number;
  daily_limit?: number | null;
  monthly_limit?: number | null;
  enrichments_today?: number | null;
  enrichments_this_month?: number | null;
  enrichments_daily_limit?: number | null;
  enrichments_monthly_limit?: number | null;
  validations_today?: number | null;
  validations_this_month?: number | null;
  validations_daily_limit?: number | null;
  validations_monthly_limit?: number | null;
  exports_today?: number | null;
  exports_daily_limit?: number | null;
  presorts_today?: number | null;
  presorts_this_month?: number | null;
  presorts_daily_limit?: number | null;
  presorts_monthly_limit?: number | null;
}

// ---- Enrichment and address validation ----

export interface EnrichmentResult {
  success: boolean;
  enriched?: boolean;
  street?: string | null;
  city?: string | null;
  state?: string | null;
  zip?: string | null;
  phone?: string | null;
  email?: string | null;
  message?: string | null;
}

export interface BulkEnrichmentResult {
  total: number;
  successful: number;
  failed: number;
  /** The batch's own counts; with `successful` and `failed` they add up to `total`. */
  not_found?: number;
  skipped?: number;
  results: {
    claimed_lead_id: string;
    success: boolean;
    message?: string | null;
    /** "found", "not_found", "failed" or "skipped" (batch answers only). */
    status?: string;
  }[];
}

export interface ValidationResult {
  success: boolean;
  validated?: boolean;
  deliverable?: boolean;
  status?: string;
  validated_street?: string | null;
  validated_city?: string | null;
  validated_state?: string | null;
  validated_zip?: string | null;
  validated_zip4?: string | null;
  delivery_point?: string | null;
  message?: string | null;
}

export interface BulkValidationResult {
  total: number;
  successful: number;
  failed: number;
  deliverable: number;
  undeliverable: number;
  results: {
    claimed_lead_id: string;
    success: boolean;
    deliverable?: boolean;
    status?: string;
    message?: string | null;
  }[];
}

export interface BatchProgress {
  total: number;
  completed: number;
  successful: number;
  failed: number;
  skipped: number;
  retried: number;
  rate_limited: boolean;
}

export interface BatchResult {
  total: number;
  successful: number;
  failed: number;
  skipped: number;
  retried: number;
  elapsed_secs: number;
  quota_consumed: number;
}

// ---- Exports, presort and export rules ----

export interface ExportProgress {
  step: string;
  current: number;
  total: number;
  message: string;
}

export interface ExportResult {
  file_path: string;
  count: number;
}

export interface CloudExportResult {
  cloud_path: string;
  download_url: string;
  count: number;
}

export interface PresortPreview {
  total_pieces: number;
  five_digit_count: number;
  three_digit_count: number;
  aadc_count: number;
  mixed_count: number;
  excluded_count: number;
  estimated_savings_percent: number;
  meets_minimum: boolean;
  warnings: string[];
}

export interface PresortQuotaCheck {
  allowed: boolean;
  requested_count: number;
  daily_used: number;
  daily_limit: number | null;
  daily_remaining: number | null;
  monthly_used: number;
  monthly_limit: number | null;
  monthly_remaining: number | null;
  denial_reason: string | null;
}

export interface PresortStatistics {
  total_pieces?: number;
  five_digit_bundles: number;
  three_digit_bundles: number;
  aadc_bundles: number;
  mixed_bundles: number;
}

export interface PresortExportResult {
  file_path: string;
  total_leads: number;
  presorted_count: number;
  excluded_count: number;
  bundle_count: number;
  bundles: unknown[];
  statistics: PresortStatistics;
  quota_used: number;
  /** Null when the plan sets no limit. */
  quota_remaining_daily: number | null;
  quota_remaining_monthly: number | null;
}

export interface CloudPresortExportResult extends Omit<PresortExportResult, "file_path"> {
  cloud_path: string;
  download_url: string;
}

export interface RuleClause {
  field: string;
  operator: string;
  value?: string | null;
  case_sensitive?: boolean;
}

export interface RuleConditionGroup {
  logic: "and" | "or" | "always";
  clauses: RuleClause[];
}

export type RuleAction =
  | {
      type: "calculation";
      source_field: string;
      operation: "multiply" | "percentage" | "divide" | "add" | "subtract";
      operand: number;
      // Stored rules carry every key (null when unset); a rule sent may leave these out.
      min_clamp?: number | null;
      max_clamp?: number | null;
      round_to_nearest?: number | null;
      round_decimals?: number | null;
      round_direction?: "nearest" | "up" | "down" | null;
      output_format: "currency" | "decimal" | "integer" | "pennies" | "raw";
      input_is_cents: boolean;
    }
  | { type: "set_value"; value: string }
  | { type: "copy_field"; source_field: string }
  | { type: "template"; template: string };

export type RuleFallback =
  | { type: "none" }
  | { type: "empty" }
  | { type: "default_value"; value: string }
  | { type: "original_field"; field: string };

export interface ExportRuleInput {
  name: string;
  description?: string | null;
  target_column: string;
  override_existing?: boolean;
  conditions: RuleConditionGroup;
  action: RuleAction;
  fallback: RuleFallback;
  enabled?: boolean;
  sort_order?: number;
}

export interface ExportRule {
  id: string;
  tenant_id: string;
  name: string;
  description: string | null;
  target_column: string;
  override_existing: boolean;
  conditions: RuleConditionGroup;
  action: RuleAction;
  fallback: RuleFallback;
  enabled: boolean;
  sort_order: number;
  created_at: string;
  updated_at: string;
}

export interface RuleTestRequest {
  rule: ExportRuleInput;
  sample_lead: Record<string, string>;
}

export interface RuleTestResult {
  matched: boolean;
  output_value: string;
  explanation: string;
}

// ---- Cloud storage ----

export interface StorageStatusResponse {
  enabled: boolean;
  plan_allows_storage: boolean;
  provider?: string | null;
  used_bytes?: number;
  max_bytes?: number | null;
  used_formatted?: string;
  max_formatted?: string;
  usage_percent?: number;
}

export interface StorageQuotaResponse {
  used_bytes: number;
  max_bytes: number | null;
  remaining_bytes: number | null;
  used_formatted: string;
  max_formatted: string;
  remaining_formatted: string;
  usage_percent: number;
  is_over_quota: boolean;
}

export interface StorageItem {
  name: string;
  path: string;
  type: "file" | "folder";
  size?: number | null;
  modified_at?: string | null;
  is_default_folder?: boolean;
  is_personal_folder?: boolean;
}

export interface UploadResponse {
  path: string;
  size_bytes: number;
  download_url?: string | null;
}

// ---- AI letters ----

export interface QuotaStatus {
  generations_used: number;
  /** null: the plan sets no limit, and nothing is counted down. */
  generations_limit: number | null;
  remaining: number | null;
  can_generate: boolean;
  next_reset_at: string | null;
}

export interface GenerateLetterRequest {
  prompt: string;
  case_type: string | null;
  template_id: string | null;
}

export interface GenerateLetterResponse {
  content: string;
  tokens_used: number;
  remaining_quota: number;
  generation_id: number | string;
}

export interface GenerationHistoryItem {
  id: number;
  prompt: string;
  result: string | null;
  tokens_used: number | null;
  letter_type: string | null;
  status: "pending" | "completed" | "failed";
  error_message: string | null;
  created_at: string;
}

export interface PromptTemplate {
  id: string;
  name: string;
  description: string;
  prompt: string;
  case_type: string;
}

export interface Placeholder {
  placeholder: string;
  description: string;
}

// ---- Analytics ----

export interface AnalyticsFilterRequest {
  date_from?: string | null;
  date_to?: string | null;
  counties?: string[] | null;
  case_types?: string[] | null;
  courts?: string[] | null;
}

export interface ChartDataPoint {
  label: string;
  value: number;
}

export interface TimeSeriesPointV2 {
  date: string;
  value: number;
  case_type?: string | null;
}

export interface SummaryStats {
  cases_filed_this_week: number;
  cases_filed_this_month: number;
  cases_filed_this_year: number;
  avg_daily_criminal: number;
  avg_daily_traffic: number;
  avg_daily_civil: number;
}

export interface AnalyticsBundle {
  summary: SummaryStats;
  by_type: ChartDataPoint[];
  by_county: ChartDataPoint[];
  by_court: ChartDataPoint[];
  over_time: TimeSeriesPointV2[];
  top_charges: ChartDataPoint[];
  top_plaintiffs: ChartDataPoint[];
  case_status: ChartDataPoint[];
  generated_at: string;
}

// ---- Settings, integrations, team ----

export interface EmailSettings {
  provider: string;
  enabled: boolean;
  smtp_host?: string | null;
  smtp_port?: number | null;
  smtp_username?: string | null;
  /** Sent only; an empty one keeps the stored password. Never received. */
  smtp_password?: string | null;
  smtp_use_tls: boolean;
  /** Sent only; an empty one keeps the stored key. Never received. */
  api_key?: string | null;
  api_domain?: string | null;
  from_email?: string | null;
  from_name?: string | null;
  reply_to?: string | null;
  updated_at?: string | null;
}

/** The tenant's settings as read: no secret, only whether one is stored. */
export interface EmailSettingsAnswer extends EmailSettings {
  smtp_password_set?: boolean;
  api_key_set?: boolean;
}

export interface Webhook {
  id: string;
  name: string;
  url: string;
  enabled: boolean;
  events: string[];
  created_at?: string;
  updated_at?: string;
  last_triggered_at?: string | null;
  last_status?: number | string | null;
  /** Whether a signing secret is stored; the secret itself never comes back. */
  secret_set?: boolean;
}

export interface CreateWebhookRequest {
  name: string;
  url: string;
  secret: string | null;
  events: string[];
}

export interface UpdateWebhookRequest {
  id: string;
  name: string;
  url: string;
  /** Null keeps the stored secret. */
  secret: string | null;
  enabled: boolean;
  events: string[];
}

export type InstallationType = "appimage" | "deb" | "unknown";
export type MemberRole = "admin" | "member" | "viewer";

// ---- Developer console ----

export interface DevTenantInfo {
  id: string;
  name: string;
  plan_id: string | null;
  plan_name: string | null;
  created_at: string;
  user_count: number;
  claimed_leads_count: number;
}

export interface DevTenantListResult {
  tenants: DevTenantInfo[];
  total: number;
}

export interface DevCreateTenantRequest {
  name: string;
  plan_id: string | null;
}

export interface DevUpdateTenantRequest {
  tenant_id: string;
  name?: string | null;
  plan_id?: string | null;
}

export interface DevUserInfo {
  id: string;
  email: string;
  first_name: string;
  last_name: string;
  role: string;
  tenant_id: string;
  tenant_name: string | null;
  created_at: string;
}

export interface DevUserListResult {
  users: DevUserInfo[];
  total: number;
}

export interface DevCreateUserRequest {
  email: string;
  first_name: string;
  last_name: string;
  role: string;
  tenant_id: string;
}

export interface DevUpdateUserRequest {
  user_id: string;
  first_name?: string | null;
  last_name?: string | null;
  role?: string | null;
}

/** Plan limits; null is unlimited. */
export interface DevPlanLimits {
  max_leads_daily: number | null;
  max_leads_monthly: number | null;
  max_enrichments_daily: number | null;
  max_enrichments_monthly: number | null;
  max_exports_daily: number | null;
  max_address_validations_daily: number | null;
  max_address_validations_monthly: number | null;
  max_ai_generations_daily: number | null;
  max_ai_generations_monthly: number | null;
  max_presorts_daily: number | null;
  max_presorts_monthly: number | null;
  storage_enabled: boolean | null;
  max_storage_mb: number | null;
}

export interface DevPlanInfo extends DevPlanLimits {
  id: string;
  name: string;
  tenant_count: number;
}

export interface DevPlanListResult {
  plans: DevPlanInfo[];
}

export interface DevCreatePlanRequest extends Partial<DevPlanLimits> {
  name: string;
}

/** An absent field stays unchanged; a limit sent as null becomes unlimited. */
export interface DevUpdatePlanRequest extends Partial<DevPlanLimits> {
  plan_id: string;
  name?: string | null;
}

export interface DevQuotaInfo {
  tenant_id: string;
  tenant_name: string;
  quota_type: string;
  daily_usage: number;
  daily_limit: number | null;
  monthly_usage: number;
  monthly_limit: number | null;
}

export interface DevQuotaUsageResult {
  quotas: DevQuotaInfo[];
}

export interface DevResetQuotaRequest {
  tenant_id: string;
  quota_type: string;
  reset_daily: boolean;
  reset_monthly: boolean;
}

export interface DevInvitationResult {
  invitation: Invitation;
  tenant_name: string;
}
