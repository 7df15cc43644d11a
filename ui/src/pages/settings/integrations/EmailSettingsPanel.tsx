// The "Email" sub-tab: the tenant's outgoing e-mail settings. It opens on the provider tiles,
// or straight on the stored provider's form; the form saves the settings and sends a test
// message through them. Stored secrets never come back: their fields start empty, say whether
// one is kept, and an empty one sent back keeps it.

import { ArrowLeft, Mail, Save, Send } from "lucide-react";
import { useCallback, useEffect, useId, useState } from "react";
import { getEmailSettings, saveEmailSettings, testEmailConnection } from "../../../api/commands";
import type { EmailSettings, EmailSettingsAnswer } from "../../../api/types";
import { Button } from "../../../components/Button";
import { Spinner } from "../../../components/Spinner";
import { Switch } from "../../../components/Switch";
import { DEFAULT_EMAIL_SETTINGS } from "../../../store/catalogues";
import { SecretInput } from "../SecretInput";
import { Field, MessageLine, SettingRow, SettingsCard, useFormMessage } from "../SettingsCard";
import { ActiveBadge } from "./marks";
import { ProviderTile } from "./ProviderTile";
import {
  chooseEmailProvider,
  EMAIL_PROVIDERS,
  emailProvider,
  GOOGLE_APP_PASSWORD_URL,
  testRecipient,
  type EmailProviderId,
  type EmailProviderInfo,
} from "./emailProviders";

interface StoredSecrets {
  password: boolean;
  apiKey: boolean;
}

/** The record the form edits, without the answer's marks of stored secrets. */
function formOf(answer: EmailSettingsAnswer): EmailSettings {
  const { smtp_password_set: _password, api_key_set: _apiKey, ...settings } = answer;
  return { ...settings, smtp_password: null, api_key: null };
}

function ProviderTiles({ form, onChoose }: { form: EmailSettings; onChoose: (id: EmailProviderId) => void }) {
  return (
    <SettingsCard title="Email Configuration" subtitle="Configure email sending for lead notifications and outreach">
      <div className="grid grid-cols-2 gap-4">
        {EMAIL_PROVIDERS.map((provider) => {
          const current = form.provider === provider.id;
          return (
            <ProviderTile
              key={provider.id}
              name={provider.name}
              line={current ? "Configured" : provider.description}
              icon={Mail}
              iconClass={provider.iconClass}
              marks={current && form.enabled && <ActiveBadge />}
              highlighted={current}
              onClick={() => onChoose(provider.id)}
            />
          );
        })}
      </div>
    </SettingsCard>
  );
}

function ProviderForm({
  provider,
  form,
  stored,
  edit,
  onSaved,
  onBack,
}: {
  provider: EmailProviderInfo;
  form: EmailSettings;
  stored: StoredSecrets;
  edit: (fields: Partial<EmailSettings>) => void;
  /** After a save: the secrets typed are stored now. */
  onSaved: (saved: EmailSettings) => void;
  onBack: () => void;
}) {
  const ids = useId();
  const { message, setMessage, running, run } = useFormMessage();
  const google = provider.id === "google_smtp";
  const api = provider.id === "mailgun" || provider.id === "sendgrid";
  const change = (fields: Partial<EmailSettings>) => {
    edit(fields);
    setMessage(null);
  };
  const text = (key: keyof EmailSettings) => (form[key] as string | null | undefined) ?? "";

  const save = () =>
    run(
      "save",
      async () => {
        await saveEmailSettings(form);
        onSaved(form);
        return "Settings saved successfully!";
      },
      (error) => `Failed to save: ${error}`,
    );

  const test = () => {
    setMessage(null);
    const recipient = testRecipient(form);
    return run(
      "test",
      async () => {
        await testEmailConnection(form, recipient);
        return `Test email sent to ${recipient}!`;
      },
      (error) => error,
    );
  };

  return (
    <SettingsCard
      label={`${provider.name} Configuration`}
      title={
        <span className="flex items-center gap-3">
          <Button variant="ghost" className="px-2" aria-label="Back" onClick={onBack}>
            <ArrowLeft className="h-4 w-4" aria-hidden />
          </Button>
          {`${provider.name} Configuration`}
          {form.enabled && <ActiveBadge />}
        </span>
      }
      subtitle={`Configure your ${provider.name} email settings`}
    >
      <SettingRow label="Enable Email Integration" labelId={`${ids}-enabled`} description="Allow sending emails through this provider">
        <Switch checked={form.enabled} labelledBy={`${ids}-enabled`} onClick={() => change({ enabled: !form.enabled })} />
      </SettingRow>

      {api && (
        <>
          <Field label="API Key" htmlFor={`${ids}-api-key`}>
            <SecretInput
              id={`${ids}-api-key`}
              value={text("api_key")}
              placeholder="Enter your API key"
              stored={stored.apiKey}
              onChange={(api_key) => change({ api_key })}
            />
          </Field>
          {provider.id === "mailgun" && (
            <Field label="Domain" htmlFor={`${ids}-domain`} note="Your Mailgun sending domain">
              <input id={`${ids}-domain`} className="input" placeholder="mg.yourdomain.com" value={text("api_domain")} onChange={(e) => change({ api_domain: e.target.value })} />
            </Field>
          )}
        </>
      )}

      {!api && (
        <>
          <div className="grid gap-4 sm:grid-cols-2">
            <Field label="SMTP Host" htmlFor={`${ids}-host`}>
              <input id={`${ids}-host`} className="input" placeholder={google ? "smtp.gmail.com" : "smtp.example.com"} value={text("smtp_host")} onChange={(e) => change({ smtp_host: e.target.value })} />
            </Field>
            <Field label="SMTP Port" htmlFor={`${ids}-port`}>
              <input
                id={`${ids}-port`}
                type="number"
                className="input"
                placeholder="587"
                value={form.smtp_port ?? ""}
                onChange={(e) => {
                  const port = Number.parseInt(e.target.value, 10);
                  change({ smtp_port: Number.isNaN(port) ? undefined : port });
                }}
              />
            </Field>
          </div>
          <Field label={google ? "Email Address" : "Username"} htmlFor={`${ids}-user`}>
            <input id={`${ids}-user`} className="input" autoComplete="off" placeholder={google ? "you@gmail.com" : "username"} value={text("smtp_username")} onChange={(e) => change({ smtp_username: e.target.value })} />
          </Field>
          <Field
            label={google ? "App Password" : "Password"}
            htmlFor={`${ids}-password`}
            note={
              google && (
                <>
                  Create an App Password in your Google Account settings.{" "}
                  <a href={GOOGLE_APP_PASSWORD_URL} target="_blank" rel="noreferrer" className="text-primary underline">
                    Learn more
                  </a>
                </>
              )
            }
          >
            <SecretInput
              id={`${ids}-password`}
              value={text("smtp_password")}
              placeholder={google ? "Your Google App Password" : "Password"}
              stored={stored.password}
              onChange={(smtp_password) => change({ smtp_password })}
            />
          </Field>
          <SettingRow label="Use TLS/STARTTLS" labelId={`${ids}-tls`}>
            <Switch checked={form.smtp_use_tls} labelledBy={`${ids}-tls`} onClick={() => change({ smtp_use_tls: !form.smtp_use_tls })} />
          </SettingRow>
        </>
      )}

      <div className="space-y-4 border-t border-border pt-4">
        <p className="text-sm font-semibold">Sender Information</p>
        <div className="grid gap-4 sm:grid-cols-2">
          <Field label="From Email" htmlFor={`${ids}-from`}>
            <input id={`${ids}-from`} type="email" className="input" placeholder="noreply@yourcompany.com" value={text("from_email")} onChange={(e) => change({ from_email: e.target.value })} />
          </Field>
          <Field label="From Name" htmlFor={`${ids}-from-name`}>
            <input id={`${ids}-from-name`} className="input" placeholder="Your Company Name" value={text("from_name")} onChange={(e) => change({ from_name: e.target.value })} />
          </Field>
        </div>
        <Field label="Reply-To Email (optional)" htmlFor={`${ids}-reply-to`}>
          <input id={`${ids}-reply-to`} type="email" className="input" placeholder="support@yourcompany.com" value={text("reply_to")} onChange={(e) => change({ reply_to: e.target.value })} />
        </Field>
      </div>

      <MessageLine message={message} />
      <div className="flex justify-end gap-2">
        <Button variant="outline" disabled={running !== null} onClick={() => void test()}>
          {running === "test" ? <Spinner className="h-4 w-4" /> : <Send className="h-4 w-4" aria-hidden />} Test Connection
        </Button>
        <Button disabled={running !== null} onClick={() => void save()}>
          {running === "save" ? <Spinner className="h-4 w-4" /> : <Save className="h-4 w-4" aria-hidden />} Save Settings
        </Button>
      </div>
    </SettingsCard>
  );
}

export function EmailSettingsPanel() {
  const [form, setForm] = useState<EmailSettings>({ ...DEFAULT_EMAIL_SETTINGS });
  const [stored, setStored] = useState<StoredSecrets>({ password: false, apiKey: false });
  const [chosen, setChosen] = useState<EmailProviderId | null>(null);
  const [loading, setLoading] = useState(true);

  // The stored provider's form opens when the panel does; back from it stays on the tiles, so
  // that another provider can be chosen.
  const load = useCallback(async (openStored: boolean) => {
    setLoading(true);
    try {
      const answer = await getEmailSettings();
      setForm(formOf(answer));
      setStored({ password: answer.smtp_password_set === true, apiKey: answer.api_key_set === true });
      if (openStored) setChosen(emailProvider(answer.provider)?.id ?? null);
    } catch (error) {
      console.error("Failed to load email settings:", error);
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load(true);
  }, [load]);

  if (loading)
    return (
      <p className="flex items-center gap-2 py-8 text-sm text-muted-foreground">
        <Spinner className="h-4 w-4" /> Loading email settings...
      </p>
    );

  const provider = emailProvider(chosen);
  if (!provider)
    return (
      <ProviderTiles
        form={form}
        onChoose={(id) => {
          setForm(chooseEmailProvider(form, id));
          setChosen(id);
        }}
      />
    );
  return (
    <ProviderForm
      key={provider.id}
      provider={provider}
      form={form}
      stored={stored}
      edit={(fields) => setForm((current) => ({ ...current, ...fields }))}
      onSaved={(saved) => {
        // A secret sent is kept on the native side; an empty one left the stored one as it was.
        setStored((current) => ({
          password: current.password || Boolean(saved.smtp_password),
          apiKey: current.apiKey || Boolean(saved.api_key),
        }));
        setForm((current) => ({ ...current, smtp_password: null, api_key: null }));
      }}
      onBack={() => {
        setChosen(null);
        void load(false);
      }}
    />
  );
}
