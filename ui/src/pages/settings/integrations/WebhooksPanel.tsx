// The "Webhooks" sub-tab: the tenant's webhooks with their state and events, and the form that
// adds or edits one. Deleting asks first.

import { Pencil, Plus, Trash2, Webhook as WebhookIcon } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { deleteWebhook, getWebhooks } from "../../../api/commands";
import type { Webhook } from "../../../api/types";
import { Button } from "../../../components/Button";
import { Spinner } from "../../../components/Spinner";
import { cn } from "../../../lib/cn";
import { WEBHOOK_EVENTS } from "../../../store/catalogues";
import { SettingsCard } from "../SettingsCard";
import { WebhookForm } from "./WebhookForm";

export const DELETE_CONFIRMATION = "Are you sure you want to delete this webhook?";

/** The events' labels joined by ", "; an id without a label is shown by its id. */
export function eventLabels(events: readonly string[]): string {
  return events.map((id) => WEBHOOK_EVENTS.find((event) => event.id === id)?.label ?? id).join(", ");
}

function WebhookRow({ webhook, onEdit, onDelete }: { webhook: Webhook; onEdit: () => void; onDelete: () => void }) {
  const status = webhook.last_status === null || webhook.last_status === undefined ? null : String(webhook.last_status);
  return (
    <li aria-label={webhook.name} className="flex items-start justify-between gap-4 py-4">
      <div className="min-w-0 space-y-1">
        <p className="flex flex-wrap items-center gap-2 font-medium">
          {webhook.name}
          {webhook.enabled ? (
            <span className="badge bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-300">Active</span>
          ) : (
            <span className="badge bg-secondary text-secondary-foreground">Disabled</span>
          )}
          {status && (
            <span
              data-testid="webhook-last-status"
              className={cn(
                "badge",
                status === "success"
                  ? "bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-300"
                  : "bg-red-100 text-red-800 dark:bg-red-900/40 dark:text-red-300",
              )}
            >
              {status}
            </span>
          )}
        </p>
        <p className="truncate font-mono text-xs text-muted-foreground">{webhook.url}</p>
        <p className="text-xs text-muted-foreground">Events: {eventLabels(webhook.events)}</p>
      </div>
      <div className="flex shrink-0 gap-2">
        <Button variant="outline" className="px-3 py-1.5" onClick={onEdit}>
          <Pencil className="h-4 w-4" aria-hidden /> Edit
        </Button>
        <Button variant="ghost" className="px-2" aria-label="Delete webhook" onClick={onDelete}>
          <Trash2 className="h-4 w-4 text-destructive" aria-hidden />
        </Button>
      </div>
    </li>
  );
}

export function WebhooksPanel() {
  const [webhooks, setWebhooks] = useState<Webhook[]>([]);
  const [loading, setLoading] = useState(true);
  // undefined: the list; null: the form of a new webhook; else the webhook edited.
  const [editing, setEditing] = useState<Webhook | null | undefined>(undefined);

  const load = useCallback(async () => {
    try {
      setWebhooks(await getWebhooks());
    } catch (error) {
      console.error("Failed to load webhooks:", error);
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const remove = async (webhookId: string) => {
    if (!window.confirm(DELETE_CONFIRMATION)) return;
    try {
      await deleteWebhook(webhookId);
      await load();
    } catch (error) {
      console.error("Failed to delete webhook:", error);
    }
  };

  if (loading)
    return (
      <p className="flex items-center gap-2 py-8 text-sm text-muted-foreground">
        <Spinner className="h-4 w-4" /> Loading webhooks...
      </p>
    );

  if (editing !== undefined)
    return (
      <WebhookForm
        key={editing?.id ?? "new"}
        webhook={editing}
        onClose={() => setEditing(undefined)}
        onSaved={() => {
          setEditing(undefined);
          void load();
        }}
      />
    );

  return (
    <SettingsCard
      title="Webhooks"
      subtitle="Send data to external services when events occur"
      aside={
        <Button onClick={() => setEditing(null)}>
          <Plus className="h-4 w-4" aria-hidden /> Add Webhook
        </Button>
      }
    >
      {webhooks.length === 0 ? (
        <div className="flex flex-col items-center gap-2 py-8 text-center">
          <WebhookIcon className="h-8 w-8 text-muted-foreground" aria-hidden />
          <p className="font-medium">No webhooks configured</p>
          <p className="text-sm text-muted-foreground">Add webhooks to send lead data to external services</p>
        </div>
      ) : (
        <ul className="divide-y divide-border">
          {webhooks.map((webhook) => (
            <WebhookRow key={webhook.id} webhook={webhook} onEdit={() => setEditing(webhook)} onDelete={() => void remove(webhook.id)} />
          ))}
        </ul>
      )}
    </SettingsCard>
  );
}
