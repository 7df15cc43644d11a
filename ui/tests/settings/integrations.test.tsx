import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { EmailSettingsAnswer, Webhook } from "../../src/api/types";
import { chooseEmailProvider } from "../../src/pages/settings/integrations/emailProviders";
import { generateWebhookSecret } from "../../src/pages/settings/integrations/webhookSecret";
import { deferred, rejectWith, type Answers } from "../support/renderApp";
import { card, flush, openSettings, type } from "./settingsApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const NONE: EmailSettingsAnswer = { provider: "none", enabled: false, smtp_use_tls: true, smtp_password_set: false, api_key_set: false };
const CUSTOM: EmailSettingsAnswer = {
  provider: "custom_smtp",
  enabled: true,
  smtp_host: "mail.lopezlaw.example",
  smtp_port: 2525,
  smtp_username: "mailer",
  smtp_password: null,
  smtp_use_tls: true,
  api_key: null,
  from_email: "office@lopezlaw.example",
  from_name: "Lopez Law",
  smtp_password_set: true,
  api_key_set: false,
  updated_at: "2026-03-01T00:00:00Z",
};

async function integrations(answers: Answers = {}, subTab?: string) {
  const app = await openSettings({ get_email_settings: NONE, get_webhooks: [], ...answers }, {}, "integrations");
  if (subTab) {
    fireEvent.click(screen.getByRole("tab", { name: subTab }));
    await flush();
  }
  return app;
}

const panel = () => within(screen.getByRole("tabpanel"));
const field = (label: string) => panel().getByLabelText(label);
const press = async (name: string) => {
  fireEvent.click(panel().getByRole("button", { name }));
  await flush();
};

describe("e-mail settings", () => {
  it("opens on the provider tiles without settings; choosing Custom SMTP presets the form", async () => {
    await integrations();
    expect(screen.getByRole("heading", { name: "Integrations" })).toBeInTheDocument();
    expect(screen.getByRole("tab", { name: "Email" })).toHaveAttribute("aria-selected", "true");
    const tiles = within(screen.getByRole("region", { name: "Email Configuration" }));
    expect(tiles.getAllByRole("button").map((b) => b.getAttribute("aria-label"))).toEqual(["Mailgun", "Google SMTP", "SendGrid", "Custom SMTP"]);
    expect(tiles.queryByText("Configured")).toBeNull();
    await press("Custom SMTP");
    expect(panel().getByText("Custom SMTP Configuration")).toBeInTheDocument();
    expect(field("SMTP Port")).toHaveValue(587);
    expect(field("SMTP Host")).toHaveValue("");
    expect(panel().getByRole("switch", { name: "Use TLS/STARTTLS" })).toHaveAttribute("aria-checked", "true");
    expect(panel().getByTestId("secret-state")).toHaveTextContent("Not set");
  });

  it("opens a stored provider straight on its form; the password field is empty and says it is set", async () => {
    await integrations({ get_email_settings: CUSTOM });
    expect(panel().getByText("Custom SMTP Configuration")).toBeInTheDocument();
    expect(panel().getByText("Active")).toBeInTheDocument();
    expect(field("SMTP Host")).toHaveValue("mail.lopezlaw.example");
    expect(field("Password")).toHaveValue("");
    expect(field("Password")).toHaveAttribute("type", "password");
    expect(panel().getByTestId("secret-state")).toHaveTextContent("Set: leave empty to keep the stored one");
  });

  it("saves the form as edited, an untouched password sent empty, and shows the outcome", async () => {
    let refuse = false;
    const app = await integrations({
      get_email_settings: CUSTOM,
      save_email_settings: () => {
        if (refuse) throw "Only admins can manage email settings";
        return null;
      },
    });
    type(field("From Name"), "Lopez & Partners");
    type(field("SMTP Port"), "abc");
    await press("Save Settings");
    const sent = app.callsOf("save_email_settings")[0].args.settings as Record<string, unknown>;
    expect(sent).toEqual({
      provider: "custom_smtp",
      enabled: true,
      smtp_host: "mail.lopezlaw.example",
      smtp_username: "mailer",
      smtp_password: null,
      smtp_use_tls: true,
      api_key: null,
      from_email: "office@lopezlaw.example",
      from_name: "Lopez & Partners",
      updated_at: "2026-03-01T00:00:00Z",
    });
    expect(panel().getByRole("status")).toHaveTextContent("Settings saved successfully!");
    type(field("From Name"), "Lopez");
    expect(panel().queryByRole("status")).toBeNull();
    refuse = true;
    await press("Save Settings");
    expect(panel().getByRole("alert")).toHaveTextContent("Failed to save: Only admins can manage email settings");
    expect(field("From Name")).toHaveValue("Lopez");
  });

  it("a password just saved reads as set, and the field empties", async () => {
    const app = await integrations({ save_email_settings: null });
    await press("Custom SMTP");
    type(field("SMTP Host"), "mail.lopezlaw.example");
    type(field("Password"), "s3cret-app-pass");
    await press("Save Settings");
    expect(app.callsOf("save_email_settings")[0].args.settings).toMatchObject({ smtp_password: "s3cret-app-pass" });
    expect(panel().getByTestId("secret-state")).toHaveTextContent("Set: leave empty to keep the stored one");
    expect(field("Password")).toHaveValue("");
  });

  it("tests the connection to the sender address; both buttons wait while it runs", async () => {
    const sent = deferred<boolean>();
    const app = await integrations({ get_email_settings: CUSTOM, test_email_connection: () => sent.promise });
    type(field("Password"), "typed-password");
    await press("Test Connection");
    const call = app.callsOf("test_email_connection")[0].args;
    expect(call.testRecipient).toBe("office@lopezlaw.example");
    expect((call.settings as Record<string, unknown>).smtp_password).toBe("typed-password");
    expect(panel().getByRole("button", { name: "Save Settings" })).toBeDisabled();
    expect(panel().getByRole("button", { name: "Test Connection" })).toBeDisabled();
    await act(async () => sent.resolve(true));
    await flush();
    expect(panel().getByRole("status")).toHaveTextContent("Test email sent to office@lopezlaw.example!");
  });

  it("without a sender or user name sends no recipient and shows the native refusal alone", async () => {
    const app = await integrations({ test_email_connection: rejectWith("From email is required") });
    await press("SendGrid");
    expect(panel().queryByLabelText("SMTP Host")).toBeNull();
    expect(field("API Key")).toHaveAttribute("placeholder", "Enter your API key");
    await press("Test Connection");
    expect(app.callsOf("test_email_connection")[0].args).not.toHaveProperty("testRecipient");
    expect(panel().getByRole("alert").textContent).toBe("From email is required");
  });

  it("the back button returns to the tiles and reads the settings again", async () => {
    const app = await integrations({ get_email_settings: CUSTOM });
    type(field("From Name"), "Unsaved");
    await press("Back");
    const tiles = within(screen.getByRole("region", { name: "Email Configuration" }));
    expect(within(tiles.getByRole("button", { name: "Custom SMTP" })).getByText("Configured")).toBeInTheDocument();
    expect(within(tiles.getByRole("button", { name: "Custom SMTP" })).getByText("Active")).toBeInTheDocument();
    expect(app.callsOf("get_email_settings")).toHaveLength(2);
    await press("Custom SMTP");
    expect(field("From Name")).toHaveValue("Lopez Law");
  });

  it("shows the Google form's own labels and link", async () => {
    await integrations();
    await press("Google SMTP");
    expect(field("SMTP Host")).toHaveValue("smtp.gmail.com");
    expect(field("Email Address")).toBeInTheDocument();
    expect(field("App Password")).toHaveAttribute("placeholder", "Your Google App Password");
    expect(panel().getByRole("link", { name: "Learn more" })).toHaveAttribute("target", "_blank");
  });

  it.each([
    ["google_smtp", { smtp_host: "smtp.gmail.com", smtp_port: 587, smtp_use_tls: true }],
    ["custom_smtp", { smtp_host: "smtp.gmail.com", smtp_port: 587, smtp_use_tls: true }],
    ["mailgun", { smtp_host: undefined, smtp_port: undefined }],
  ] as const)("switching from Google SMTP to %s", (id, expected) => {
    const google = chooseEmailProvider({ provider: "none", enabled: false, smtp_use_tls: false, smtp_port: 465 }, "google_smtp");
    const next = chooseEmailProvider(google, id);
    expect(next.provider).toBe(id);
    for (const [key, value] of Object.entries(expected)) expect(next[key as keyof typeof next]).toBe(value);
    if (id === "mailgun") expect(Object.keys(next)).not.toContain("smtp_host");
  });
});

const HOOK: Webhook = {
  id: "w-1",
  name: "CRM",
  url: "https://crm.example/hook",
  enabled: true,
  events: ["lead_claimed", "custom_event"],
  last_status: "success",
  secret_set: true,
};

describe("webhooks", () => {
  it("lists each webhook with its state, last status and event labels; none gives the empty note", async () => {
    await integrations({ get_webhooks: [HOOK, { ...HOOK, id: "w-2", name: "Old", enabled: false, last_status: "HTTP 500", events: [] }] }, "Webhooks");
    const crm = within(screen.getByRole("listitem", { name: "CRM" }));
    expect(crm.getByText("Active")).toBeInTheDocument();
    expect(crm.getByTestId("webhook-last-status")).toHaveClass("bg-green-100");
    expect(crm.getByText("Events: Lead Claimed, custom_event")).toBeInTheDocument();
    const old = within(screen.getByRole("listitem", { name: "Old" }));
    expect(old.getByText("Disabled")).toBeInTheDocument();
    expect(old.getByTestId("webhook-last-status")).toHaveClass("bg-red-100");
  });

  it("shows the empty note without webhooks", async () => {
    await integrations({}, "Webhooks");
    expect(panel().getByText("No webhooks configured")).toBeInTheDocument();
  });

  it("creates one: required fields, a generated secret, the events checked; then the list again", async () => {
    const app = await integrations({ create_webhook: () => HOOK }, "Webhooks");
    await press("Add Webhook");
    expect(panel().getByText("Create Webhook", { selector: "span" })).toBeInTheDocument();
    expect(panel().queryByRole("switch")).toBeNull();
    const create = () => panel().getByRole("button", { name: "Create Webhook" });
    expect(create()).toBeDisabled();
    type(field("Name *"), "CRM");
    type(field("Webhook URL *"), "https://crm.example/hook");
    expect(create()).toBeDisabled();
    fireEvent.click(panel().getByRole("checkbox", { name: "Lead Exported" }));
    fireEvent.click(panel().getByRole("checkbox", { name: "Lead Claimed" }));
    fireEvent.click(panel().getByRole("checkbox", { name: "Lead Exported" }));
    expect(panel().queryByRole("button", { name: "Copy secret" })).toBeNull();
    await press("Generate");
    const secret = (field("Signing Secret (optional)") as HTMLInputElement).value;
    expect(secret).toMatch(/^[0-9a-f]{64}$/);
    expect(panel().getByRole("button", { name: "Copy secret" })).toBeInTheDocument();
    app.answer("get_webhooks", [HOOK]);
    await press("Create Webhook");
    expect(app.callsOf("create_webhook")).toEqual([
      { cmd: "create_webhook", args: { request: { name: "CRM", url: "https://crm.example/hook", secret, events: ["lead_claimed"] } } },
    ]);
    expect(screen.getByRole("listitem", { name: "CRM" })).toBeInTheDocument();
  });

  it("edits one without showing or resending its secret, and keeps the input when saving fails", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    let refuse = true;
    const app = await integrations(
      {
        get_webhooks: [HOOK],
        update_webhook: () => {
          if (refuse) throw "Only admins can manage webhooks";
          return true;
        },
      },
      "Webhooks",
    );
    await press("Edit");
    expect(field("Name *")).toHaveValue("CRM");
    expect(field("Signing Secret (optional)")).toHaveValue("");
    expect(panel().getByTestId("secret-state")).toHaveTextContent("Set");
    fireEvent.click(panel().getByRole("switch", { name: "Enable Webhook" }));
    type(field("Name *"), "CRM 2");
    await press("Update Webhook");
    expect(panel().getByRole("alert")).toHaveTextContent("Failed to save: Only admins can manage webhooks");
    expect(consoleError).toHaveBeenCalledWith("Failed to save webhook:", expect.anything());
    expect(field("Name *")).toHaveValue("CRM 2");
    refuse = false;
    await press("Update Webhook");
    expect(app.callsOf("update_webhook")[1].args).toEqual({
      request: { id: "w-1", name: "CRM 2", url: HOOK.url, secret: null, enabled: false, events: HOOK.events },
    });
    expect(panel().getByRole("button", { name: "Add Webhook" })).toBeInTheDocument();
  });

  it("tests the URL with the id and secret, and shows the native failure", async () => {
    let fail = false;
    const app = await integrations(
      {
        get_webhooks: [HOOK],
        test_webhook: () => {
          if (fail) throw "HTTP 404: not found";
          return true;
        },
      },
      "Webhooks",
    );
    await press("Add Webhook");
    const test = () => panel().getByRole("button", { name: "Test URL" });
    expect(test()).toBeDisabled();
    type(field("Webhook URL *"), "http://127.0.0.1:9/hook");
    await press("Test URL");
    expect(app.callsOf("test_webhook")[0].args).toEqual({ webhookId: "", url: "http://127.0.0.1:9/hook", secret: null });
    expect(panel().getByRole("status")).toHaveTextContent("Webhook URL is valid");
    await press("Back");
    await press("Edit");
    type(field("Signing Secret (optional)"), "s3cret");
    fail = true;
    await press("Test URL");
    expect(app.callsOf("test_webhook")[1].args).toEqual({ webhookId: "w-1", url: HOOK.url, secret: "s3cret" });
    expect(panel().getByRole("alert")).toHaveTextContent("Test failed: HTTP 404: not found");
  });

  it("asks before deleting: no keeps it, yes deletes it and reads the list again", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValueOnce(true);
    const app = await integrations({ get_webhooks: [HOOK], delete_webhook: true }, "Webhooks");
    await press("Delete webhook");
    expect(confirm).toHaveBeenCalledWith("Are you sure you want to delete this webhook?");
    expect(app.callsOf("delete_webhook")).toHaveLength(0);
    app.answer("get_webhooks", []);
    await press("Delete webhook");
    expect(app.callsOf("delete_webhook")).toEqual([{ cmd: "delete_webhook", args: { webhookId: "w-1" } }]);
    expect(panel().getByText("No webhooks configured")).toBeInTheDocument();
  });

  it("generates 64 lower-case hexadecimal characters from 32 random bytes", () => {
    const fixed = vi.spyOn(crypto, "getRandomValues").mockImplementation((array: ArrayBufferView) => {
      const bytes = array as Uint8Array;
      bytes.forEach((_, i) => (bytes[i] = i === 0 ? 0 : 255 - i));
      return array;
    });
    const secret = generateWebhookSecret();
    expect(secret).toHaveLength(64);
    expect(secret.startsWith("00fefdfc")).toBe(true);
    fixed.mockRestore();
    for (let i = 0; i < 20; i++) expect(generateWebhookSecret()).toMatch(/^[0-9a-f]{64}$/);
  });
});

describe("cloud sync", () => {
  const QUOTA = { used_bytes: 1, max_bytes: 2, remaining_bytes: 1, used_formatted: "1.0 MB", max_formatted: "100.0 MB", remaining_formatted: "99.0 MB", usage_percent: 1, is_over_quota: false };

  it("opens straight on Zizivido Cloud when storage is on", async () => {
    await integrations({ storage_get_status: { enabled: true, plan_allows_storage: true }, storage_get_quota: QUOTA }, "Cloud Sync");
    expect(panel().getByText("Cloud Storage Enabled")).toBeInTheDocument();
    expect(panel().getByTestId("storage-used")).toHaveTextContent("1.0 MB of 100.0 MB");
    expect(panel().getByText("Auto Backup")).toBeInTheDocument();
    await press("Back");
    const tiles = within(screen.getByRole("region", { name: "Cloud Storage" }));
    expect(within(tiles.getByRole("button", { name: "Zizivido Cloud" })).getByText("Active")).toBeInTheDocument();
    expect(tiles.getByRole("button", { name: "Amazon S3" })).toBeDisabled();
    expect(within(tiles.getByRole("button", { name: "Nextcloud" })).getByText("Soon")).toBeInTheDocument();
  });

  it("enables storage from the tiles; a failure says so", async () => {
    let enabled = false;
    let refuse = true;
    const app = await integrations(
      {
        storage_get_status: () => ({ enabled, plan_allows_storage: true }),
        storage_get_quota: QUOTA,
        storage_enable: () => {
          if (refuse) throw "Only administrators can enable storage";
          enabled = true;
          return { enabled: true, plan_allows_storage: true };
        },
      },
      "Cloud Sync",
    );
    await press("Zizivido Cloud");
    expect(panel().getByText("Enable Zizivido Cloud Storage")).toBeInTheDocument();
    await press("Enable Cloud Storage");
    expect(panel().getByRole("alert")).toHaveTextContent("Failed to enable storage. Please try again.");
    refuse = false;
    await press("Enable Cloud Storage");
    expect(app.callsOf("storage_enable")).toHaveLength(2);
    expect(panel().getByText("Cloud Storage Enabled")).toBeInTheDocument();
    expect(card("Zizivido Cloud Configuration").getByText("Active")).toBeInTheDocument();
  });
});
