// The form of one webhook, new or existing: name, URL, signing secret (typed or generated,
// never shown back once stored), events and, for an existing one, whether it is on. It tests
// the URL and saves through the native side; a refusal shows with its text and keeps the input.

import { ArrowLeft, Copy, KeyRound } from "lucide-react";
import { useId, useState } from "react";
import { errorText } from "../../../api/bridge";
import { createWebhook, testWebhook, updateWebhook } from "../../../api/commands";
import type { Webhook } from "../../../api/types";
import { Button } from "../../../components/Button";
import { SelectBox } from "../../../components/SelectBox";
import { Spinner } from "../../../components/Spinner";
import { Switch } from "../../../components/Switch";
import { WEBHOOK_EVENTS } from "../../../store/catalogues";
import { SecretInput } from "../SecretInput";
import { Field, MessageLine, SettingRow, SettingsCard, useFormMessage } from "../SettingsCard";
import { generateWebhookSecret } from "./webhookSecret";

export const REQUIRED_FIELDS = "Please fill in all required fields and select at least one event";

export function WebhookForm({ webhook, onClose, onSaved }: { webhook: Webhook | null; onClose: () => void; onSaved: () => void }) {
  const ids = useId();
  const [name, setName] = useState(webhook?.name ?? "");
  const [url, setUrl] = useState(webhook?.url ?? "");
  const [secret, setSecret] = useState("");
  const [events, setEvents] = useState<string[]>(webhook?.events ?? []);
  const [enabled, setEnabled] = useState(webhook?.enabled ?? true);
  const { message, setMessage, running, run } = useFormMessage();
  const [saving, setSaving] = useState(false);
  const testing = running === "test";

  const toggle = (id: string) => setEvents(events.includes(id) ? events.filter((e) => e !== id) : [...events, id]);

  const save = async () => {
    if (!name || !url || events.length === 0) return setMessage({ kind: "error", text: REQUIRED_FIELDS });
    setSaving(true);
    try {
      if (webhook) await updateWebhook({ id: webhook.id, name, url, secret: secret || null, enabled, events });
      else await createWebhook({ name, url, secret, events });
      onSaved();
    } catch (error) {
      console.error("Failed to save webhook:", error);
      setMessage({ kind: "error", text: `Failed to save: ${errorText(error)}` });
      setSaving(false);
    }
  };

  const test = () => {
    setMessage(null);
    return run(
      "test",
      async () => {
        await testWebhook(webhook?.id ?? "", url, secret || null);
        return "Webhook URL is valid";
      },
      (error) => `Test failed: ${error}`,
    );
  };

  const copy = () => {
    void navigator.clipboard?.writeText(secret).catch((error: unknown) => console.error("Failed to copy secret:", error));
  };

  return (
    <SettingsCard
      label={webhook ? "Edit Webhook" : "Create Webhook"}
      title={
        <span className="flex items-center gap-3">
          <Button variant="ghost" className="px-2" aria-label="Back" onClick={onClose}>
            <ArrowLeft className="h-4 w-4" aria-hidden />
          </Button>
          {webhook ? "Edit Webhook" : "Create Webhook"}
        </span>
      }
      subtitle={webhook ? "Update webhook configuration" : "Add a new webhook endpoint"}
    >
      {webhook && (
        <SettingRow label="Enable Webhook" labelId={`${ids}-enabled`} description="Toggle to enable or disable this webhook">
          <Switch checked={enabled} labelledBy={`${ids}-enabled`} onClick={() => setEnabled(!enabled)} />
        </SettingRow>
      )}
      <Field label="Name *" htmlFor={`${ids}-name`}>
        <input id={`${ids}-name`} className="input" placeholder="My Webhook" value={name} onChange={(e) => setName(e.target.value)} />
      </Field>
      <Field label="Webhook URL *" htmlFor={`${ids}-url`} note="The URL that will receive POST requests when events occur">
        <input id={`${ids}-url`} type="url" className="input" placeholder="https://example.com/webhook" value={url} onChange={(e) => setUrl(e.target.value)} />
      </Field>
      <Field label="Signing Secret (optional)" htmlFor={`${ids}-secret`} note="Used to sign payloads so you can verify they came from us">
        <SecretInput
          id={`${ids}-secret`}
          value={secret}
          placeholder="Enter or generate a secret"
          stored={webhook ? webhook.secret_set === true : undefined}
          onChange={setSecret}
          extra={
            <>
              {secret !== "" && (
                <Button variant="outline" className="px-3" aria-label="Copy secret" title="Copy secret" onClick={copy}>
                  <Copy className="h-4 w-4" aria-hidden />
                </Button>
              )}
              <Button variant="outline" onClick={() => setSecret(generateWebhookSecret())}>
                <KeyRound className="h-4 w-4" aria-hidden /> Generate
              </Button>
            </>
          }
        />
      </Field>
      <fieldset className="space-y-2">
        <legend className="mb-1.5 text-sm font-medium">Events to trigger *</legend>
        {WEBHOOK_EVENTS.map((event) => (
          <div key={event.id} className="flex items-start gap-3 rounded-lg border border-border p-3">
            <SelectBox checked={events.includes(event.id)} label={event.label} onClick={() => toggle(event.id)} />
            <div>
              <p className="text-sm font-medium">{event.label}</p>
              <p className="text-xs text-muted-foreground">{event.description}</p>
            </div>
          </div>
        ))}
      </fieldset>
      <MessageLine message={message} />
      <div className="flex justify-end gap-2">
        <Button variant="outline" onClick={onClose}>
          Cancel
        </Button>
        <Button variant="outline" disabled={url === "" || testing} onClick={() => void test()}>
          {testing && <Spinner className="h-4 w-4" />} Test URL
        </Button>
        <Button disabled={saving || !name || !url || events.length === 0} onClick={() => void save()}>
          {saving && <Spinner className="h-4 w-4" />}
          {webhook ? "Update Webhook" : "Create Webhook"}
        </Button>
      </div>
    </SettingsCard>
  );
}
