// The release notes built into the interface, newest first, so that the About tab can show
// them without a network.

export type ChangeType = "feature" | "improvement" | "fix";

export interface ReleaseChange {
  type: ChangeType;
  description: string;
}

export interface Release {
  version: string;
  /** "YYYY-MM-DD" */
  date: string;
  highlights: string[];
  changes: ReleaseChange[];
}

const feature = (description: string): ReleaseChange => ({ type: "feature", description });
const improvement = (description: string): ReleaseChange => ({ type: "improvement", description });
const fix = (description: string): ReleaseChange => ({ type: "fix", description });

export const RELEASE_NOTES: readonly Release[] = [
  {
    version: "1.14.1",
    date: "2026-08-22",
    highlights: [
      "Enrichment credits are no longer used when the data provider is temporarily unavailable",
      "Leads affected by a provider outage are left ready to enrich again instead of being marked complete without an address",
    ],
    changes: [
      fix(
        "Provider Outage Handling — When the data enrichment provider is temporarily unreachable, affected leads are no longer marked as enriched and no credits are consumed, so they can be enriched automatically once service is restored",
      ),
    ],
  },
  {
    version: "1.14.0",
    date: "2026-08-17",
    highlights: [
      "Added Custom Export Calculation Rules to transform and calculate custom headers during exports",
      "Support for conditional calculations with min/max caps and rounding ($1, $10, $50, $100)",
      "Added multi-item list matching ('Is One Of') for flexible county and case type filtering",
      "Toggle rules on or off directly inside the CSV and Cloud Export dialogs",
    ],
    changes: [
      feature("Export Rules — Define calculated or transformed columns that are applied to every CSV and cloud export"),
      feature("Conditional Calculations — Compute values from claim amounts with minimum and maximum caps and rounding steps"),
      feature("List Matching — Match a field against several values at once with the new 'Is One Of' condition"),
      improvement("Export Dialogs — Switch individual rules on or off for a single export without editing them"),
    ],
  },
  {
    version: "1.13.0",
    date: "2026-06-22",
    highlights: [
      "Migrated to a new high-reliability database backend for improved speed and stability",
      "Faster lead sync across all team accounts",
      "Improved resilience for large datasets and concurrent team usage",
    ],
    changes: [
      improvement("Database Backend — Leads and team data now live on a managed database with automatic failover"),
      improvement("Lead Sync — Claimed leads appear for every teammate within seconds"),
      improvement("Large Datasets — Paging and searches stay responsive with hundreds of thousands of leads"),
    ],
  },
  {
    version: "1.11.0",
    date: "2026-04-30",
    highlights: [
      "Added automatic gender prediction for defendant names in lead exports",
      "Optimized Analytics dashboard with global caching for faster load times",
      "Improved CSV formatting with separate judge and court office columns",
      "Fixed filtering and pagination discrepancies in the Claimed Leads view",
    ],
    changes: [
      feature("Gender Prediction — Exports include a predicted gender for each defendant's first name"),
      feature("Analytics Cache — Chart results are shared by all users and computed once"),
      improvement("CSV Columns — Judge names and court offices are exported in columns of their own"),
      fix("Claimed Leads Filters — Page counts now match the filtered list"),
      fix("Claimed Leads Paging — Moving between pages no longer repeats or skips leads"),
    ],
  },
  {
    version: "1.10.0",
    date: "2026-04-29",
    highlights: [
      "Team members can now share webhook and email configurations across devices",
      "Improved security with app-wide master encryption key",
      "Lazy migration of existing secrets to the new shared format",
    ],
    changes: [
      feature("Shared Integrations — Webhook and email settings are stored for the whole organization"),
      improvement("Master Encryption Key — Stored secrets are encrypted under one application-wide key"),
      improvement("Secret Migration — Secrets saved by earlier versions are moved to the new format when next read"),
    ],
  },
  {
    version: "1.9.1",
    date: "2026-04-27",
    highlights: [
      "Webhooks now fire on every export, not just unclaimed-lead exports",
      "Webhook payloads include enriched address and contact details so downstream automations get the data you paid for",
      "Fixed an issue where webhooks created by one teammate could disappear from another teammate's view",
    ],
    changes: [
      fix("Export Webhooks — Exports of claimed leads now send the lead_exported event too"),
      fix("Webhook Payloads — Enriched addresses, phone numbers and e-mail addresses are included"),
      fix("Shared Webhooks — Every teammate sees the organization's webhooks"),
      fix("Webhook Status — The last delivery's status is kept after a failed test"),
      fix("Webhook Secrets — Editing a webhook without a new secret keeps the stored one"),
    ],
  },
  {
    version: "1.9.0",
    date: "2026-04-27",
    highlights: [
      "Add notes to your claimed leads to track important details",
      "Track outreach activity (mailed, emailed, texted) per lead",
      "Track lead outcomes (responded, hired) for conversion reporting",
    ],
    changes: [
      feature("Lead Notes — Keep free-form notes on every claimed lead"),
      feature("Outreach Tracking — Mark leads as mailed, emailed or texted"),
      feature("Outcome Tracking — Record which leads responded and which hired the firm"),
      improvement("Claimed Lead Details — The detail panel groups contact, outreach and notes"),
    ],
  },
  {
    version: "1.8.2",
    date: "2026-03-30",
    highlights: [
      "Fixed hearing date not appearing in CSV exports",
      "Added hearing time column to exports",
      "Added plaintiff attorney column to exports",
    ],
    changes: [
      fix("Hearing Date — CSV exports carry the next hearing's date again"),
      feature("Hearing Time — A new column with the time of the next hearing"),
      feature("Plaintiff Attorney — A new column with the plaintiff's attorney"),
    ],
  },
  {
    version: "1.8.1",
    date: "2026-02-14",
    highlights: [
      "Automated Slack notifications on every release with download links",
      "Releases are now automatically marked as 'latest' on GitHub",
      "Updated release workflow documentation",
    ],
    changes: [
      improvement("Release Notifications — Each release is announced with its download links"),
      improvement("Latest Release — The newest release is marked as the latest automatically"),
      improvement("Release Workflow — The steps of a release are documented"),
    ],
  },
  {
    version: "1.8.0",
    date: "2026-02-14",
    highlights: [
      "Sign-in now opens directly inside the app instead of launching your browser",
      "Session timeout warns you before automatically signing out after inactivity",
      "Background session refresh keeps you signed in during long work sessions",
      "Faster bulk operations with parallel processing support",
    ],
    changes: [
      feature("In-App Sign-In — The sign-in page opens in a window of the application"),
      feature("Session Timeout — A warning a minute before the sign-out after ten idle minutes"),
      feature("Session Refresh — Sessions are renewed in the background before they expire"),
      feature("Parallel Bulk Operations — Batch enrichment and validation run several requests at once"),
      improvement("Sign-In Errors — Failed sign-ins say what went wrong"),
      improvement("Rate Limits — Batches slow down when the provider asks them to"),
      improvement("Progress — Batch operations report their progress as they go"),
    ],
  },
  {
    version: "1.6.24",
    date: "2026-01-15",
    highlights: [
      "Table page size selector with customizable rows (10/25/50/100)",
      "Select all leads across all pages matching current filters",
      "CSV exports now include validated address data",
    ],
    changes: [
      feature("Page Size — Choose 10, 25, 50 or 100 rows per page"),
      feature("Select All Matching — Select every lead that matches the filters, on all pages"),
      feature("Validated Addresses — Exports include the validated mailing address"),
      feature("Selection Count — The toolbar shows how many leads are selected"),
    ],
  },
  {
    version: "1.6.22",
    date: "2026-01-15",
    highlights: [
      "New Release Notes section in Settings/About",
      "View current version highlights and full release history",
      "Historical release notes stored locally for offline access",
    ],
    changes: [
      feature("Release Notes — The About tab shows what is new in the running version"),
      feature("Release History — A dialog lists every release with its changes"),
      feature("Offline Notes — Release notes are built into the application"),
    ],
  },
  {
    version: "1.6.21",
    date: "2026-01-15",
    highlights: [
      "Added storage activation flow on Dashboard",
      "Improved loading skeletons to prevent UI shift",
      "Added storage quota management to subscription plans",
    ],
    changes: [
      feature("Storage Activation — Enable cloud storage from the Dashboard"),
      improvement("Loading Skeletons — Placeholders keep their size while data loads"),
      feature("Storage Quotas — Plans carry a storage allowance"),
    ],
  },
  {
    version: "1.6.20",
    date: "2026-01-14",
    highlights: [
      "New Dev Control Panel for administrators",
      "Custom NumberInput component with unlimited mode",
      "Plan management with storage settings",
    ],
    changes: [
      feature("Dev Control Panel — Manage tenants, users, plans and quotas"),
      feature("Unlimited Limits — Number fields can be set to unlimited"),
      feature("Plan Storage — Plans say whether cloud storage is allowed and how much"),
      improvement("Plan Editing — Plan changes apply to every tenant on the plan at once"),
    ],
  },
  {
    version: "1.6.19",
    date: "2026-01-13",
    highlights: ["Enhanced Analytics dashboard", "Improved lead enrichment workflow", "Bug fixes and performance improvements"],
    changes: [
      feature("Analytics Dashboard — New charts of filings by court and county"),
      improvement("Enrichment Workflow — Enrich a lead straight from its detail panel"),
      fix("Stability — Several crashes and slow pages were fixed"),
    ],
  },
  {
    version: "1.6.18",
    date: "2026-01-12",
    highlights: ["Cloud storage file management", "Drag and drop file uploads", "Storage quota tracking"],
    changes: [
      feature("File Management — Browse, rename, move and delete files in cloud storage"),
      feature("Drag and Drop — Drop files onto the storage page to upload them"),
      feature("Quota Tracking — See how much of the storage allowance is used"),
    ],
  },
  {
    version: "1.6.17",
    date: "2026-01-10",
    highlights: ["AI Letter Generator improvements", "New mail merge templates", "Enhanced PDF generation"],
    changes: [
      improvement("Letter Generator — Better letters from the built-in prompts"),
      feature("Mail Merge Templates — Templates with placeholders per case type"),
      improvement("Documents — Cleaner layout of generated documents"),
    ],
  },
  {
    version: "1.6.16",
    date: "2026-01-08",
    highlights: ["Claimed leads detail panel redesign", "Export improvements", "Performance optimizations"],
    changes: [
      feature("Detail Panel — A redesigned panel for claimed leads"),
      improvement("Exports — Faster exports with clearer column names"),
      improvement("Performance — Lists load faster"),
    ],
  },
  {
    version: "1.6.15",
    date: "2026-01-05",
    highlights: ["Team management features", "User invitations", "Role-based permissions"],
    changes: [
      feature("Team Management — See and manage the members of your organization"),
      feature("Invitations — Invite colleagues by e-mail"),
      feature("Roles — Admins, members and viewers have their own permissions"),
    ],
  },
  {
    version: "1.6.14",
    date: "2026-01-03",
    highlights: ["Address validation integration", "Google Maps API support", "Improved geocoding"],
    changes: [
      feature("Address Validation — Validate defendants' mailing addresses"),
      feature("Maps — Addresses can be looked up on a map"),
      improvement("Geocoding — More addresses are matched to a location"),
    ],
  },
  {
    version: "1.6.0",
    date: "2025-12-20",
    highlights: ["Major UI redesign", "New dashboard layout", "Dark mode support"],
    changes: [
      feature("Redesign — A new look across the application"),
      feature("Dashboard — A new layout with usage and recent claims"),
      feature("Dark Mode — Follow the desktop's dark scheme or choose it yourself"),
    ],
  },
];

/** The release of `version`, else the newest one; undefined only for an empty list. */
export function releaseFor(version: string, releases: readonly Release[] = RELEASE_NOTES): Release | undefined {
  return releases.find((release) => release.version === version) ?? releases[0];
}
