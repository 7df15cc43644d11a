// The e-mail providers a tenant can send through, and how choosing one presets the form.

import type { EmailSettings } from "../../../api/types";

export type EmailProviderId = "mailgun" | "google_smtp" | "sendgrid" | "custom_smtp";

export interface EmailProviderInfo {
  id: EmailProviderId;
  name: string;
  description: string;
  /** The envelope icon's colour. */
  iconClass: string;
}

export const EMAIL_PROVIDERS: readonly EmailProviderInfo[] = [
  { id: "mailgun", name: "Mailgun", description: "Transactional email API", iconClass: "bg-orange-100 text-orange-600 dark:bg-orange-900/40 dark:text-orange-300" },
  { id: "google_smtp", name: "Google SMTP", description: "Gmail/Workspace SMTP", iconClass: "bg-blue-100 text-blue-600 dark:bg-blue-900/40 dark:text-blue-300" },
  { id: "sendgrid", name: "SendGrid", description: "Email delivery service", iconClass: "bg-purple-100 text-purple-600 dark:bg-purple-900/40 dark:text-purple-300" },
  { id: "custom_smtp", name: "Custom SMTP", description: "Your own SMTP server", iconClass: "bg-gray-100 text-gray-600 dark:bg-gray-800 dark:text-gray-300" },
];

export const GOOGLE_SMTP_HOST = "smtp.gmail.com";
export const GOOGLE_APP_PASSWORD_URL = "https://myaccount.google.com/apppasswords";

export function emailProvider(id: string | null | undefined): EmailProviderInfo | undefined {
  return EMAIL_PROVIDERS.find((provider) => provider.id === id);
}

/** The form once `id` is chosen: the SMTP presets of the two SMTP kinds, no host or port for the API kinds. */
export function chooseEmailProvider(form: EmailSettings, id: EmailProviderId): EmailSettings {
  switch (id) {
    case "google_smtp":
      return { ...form, provider: id, smtp_host: GOOGLE_SMTP_HOST, smtp_port: 587, smtp_use_tls: true };
    case "custom_smtp":
      return { ...form, provider: id, smtp_port: 587, smtp_use_tls: true };
    case "mailgun":
    case "sendgrid": {
      const { smtp_host: _host, smtp_port: _port, ...rest } = form;
      return { ...rest, provider: id };
    }
  }
}

/** The test message's recipient: the sender address, else the SMTP user name; none without either. */
export function testRecipient(form: EmailSettings): string | undefined {
  return form.from_email || form.smtp_username || undefined;
}
