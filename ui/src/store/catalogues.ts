// Fixed lists and defaults that several pages share.

import type { EmailSettings } from "../api/types";

export interface WebhookEventInfo {
  id: string;
  label: string;
  description: string;
}

export const WEBHOOK_EVENTS: readonly WebhookEventInfo[] = [
  { id: "lead_claimed", label: "Lead Claimed", description: "When a lead is claimed/downloaded" },
  { id: "lead_exported", label: "Lead Exported", description: "When leads are exported to CSV" },
  {
    id: "saved_search_created",
    label: "Saved Search Created",
    description: "When a new saved search is created",
  },
  {
    id: "saved_search_deleted",
    label: "Saved Search Deleted",
    description: "When a saved search is deleted",
  },
];

/** The e-mail settings form's content before the tenant's settings arrive. */
export const DEFAULT_EMAIL_SETTINGS: Readonly<EmailSettings> = Object.freeze({
  provider: "none",
  enabled: false,
  smtp_use_tls: true,
});
