// The building blocks the Settings tabs share: a tab's heading, a titled card, a labelled row,
// the "Coming Soon" mark and the one-line message of a form.

import { useState, type ReactNode } from "react";
import { errorText } from "../../api/bridge";
import { CheckCircle2, Info, XCircle } from "lucide-react";
import { cn } from "../../lib/cn";

export function TabHeading({ title, subtitle }: { title: string; subtitle: string }) {
  return (
    <div>
      <h2 className="text-2xl font-bold tracking-tight">{title}</h2>
      <p className="mt-1 text-muted-foreground">{subtitle}</p>
    </div>
  );
}

/** A card named by its title (or `label` where the title is more than text), with an optional subtitle and marks at the title's right. */
export function SettingsCard({
  title,
  label: name,
  subtitle,
  aside,
  className,
  children,
}: {
  title: ReactNode;
  label?: string;
  subtitle?: ReactNode;
  aside?: ReactNode;
  className?: string;
  children?: ReactNode;
}) {
  const label = name ?? (typeof title === "string" ? title : undefined);
  return (
    <section aria-label={label} className={cn("card", className)}>
      <div className="card-header flex items-start justify-between gap-3">
        <div className="min-w-0">
          <h3 className="font-semibold">{title}</h3>
          {subtitle && <p className="mt-0.5 text-sm text-muted-foreground">{subtitle}</p>}
        </div>
        {aside && <div className="flex shrink-0 items-center gap-2">{aside}</div>}
      </div>
      {children && <div className="space-y-4 px-6 py-4">{children}</div>}
    </section>
  );
}

/** A label with its description at the left and a value or control at the right. */
export function SettingRow({
  label,
  description,
  labelId,
  children,
}: {
  label: ReactNode;
  description?: ReactNode;
  labelId?: string;
  children?: ReactNode;
}) {
  return (
    <div className="flex items-center justify-between gap-4">
      <div className="min-w-0">
        <p id={labelId} className="text-sm font-medium">
          {label}
        </p>
        {description && <p className="text-sm text-muted-foreground">{description}</p>}
      </div>
      {children !== undefined && <div className="shrink-0 text-sm">{children}</div>}
    </div>
  );
}

export function ComingSoon() {
  return <span className="badge bg-secondary text-secondary-foreground">Coming Soon</span>;
}

/** A card of preferences not built yet: each row, label and description, marked "Coming Soon". */
export interface ComingSoonCardProps {
  title: string;
  subtitle: string;
  rows: [string, string][];
}

export function ComingSoonCard({ title, subtitle, rows }: ComingSoonCardProps) {
  return (
    <SettingsCard title={title} subtitle={subtitle}>
      {rows.map(([label, description]) => (
        <SettingRow key={label} label={label} description={description}>
          <ComingSoon />
        </SettingRow>
      ))}
    </SettingsCard>
  );
}

/** Labelled values side by side. */
export function DetailList({ items }: { items: { label: string; value: ReactNode; testId?: string }[] }) {
  return (
    <dl className="grid gap-4 sm:grid-cols-2">
      {items.map(({ label, value, testId }) => (
        <div key={label}>
          <dt className="text-sm text-muted-foreground">{label}</dt>
          <dd data-testid={testId} className="font-medium">
            {value}
          </dd>
        </div>
      ))}
    </dl>
  );
}

export type MessageKind = "info" | "success" | "error";

export interface Message {
  kind: MessageKind;
  text: string;
}

const MESSAGE_LOOK: Record<MessageKind, string> = {
  info: "border-blue-200 bg-blue-50 text-blue-800 dark:border-blue-900 dark:bg-blue-950/40 dark:text-blue-300",
  success: "border-green-200 bg-green-50 text-green-800 dark:border-green-900 dark:bg-green-950/40 dark:text-green-300",
  error: "border-red-200 bg-red-50 text-red-800 dark:border-red-900 dark:bg-red-950/40 dark:text-red-300",
};

const MESSAGE_ICON = { info: Info, success: CheckCircle2, error: XCircle } as const;

/**
 * A form's message and the action that runs: `run` shows the request's answer text as success,
 * or the failure's text as `failure` words it, and tells which action runs meanwhile.
 */
export function useFormMessage() {
  const [message, setMessage] = useState<Message | null>(null);
  const [running, setRunning] = useState<string | null>(null);
  const run = async (action: string, request: () => Promise<string>, failure: (text: string) => string) => {
    setRunning(action);
    try {
      setMessage({ kind: "success", text: await request() });
      return true;
    } catch (error) {
      setMessage({ kind: "error", text: failure(errorText(error)) });
      return false;
    } finally {
      setRunning(null);
    }
  };
  return { message, setMessage, running, run };
}

/** The latest outcome of a form, coloured by its kind; nothing without one. */
export function MessageLine({ message }: { message: Message | null }) {
  if (!message) return null;
  const Icon = MESSAGE_ICON[message.kind];
  return (
    <div
      role={message.kind === "error" ? "alert" : "status"}
      data-kind={message.kind}
      className={cn("flex items-center gap-2 rounded-lg border px-3 py-2 text-sm", MESSAGE_LOOK[message.kind])}
    >
      <Icon className="h-4 w-4 shrink-0" aria-hidden />
      <span>{message.text}</span>
    </div>
  );
}

/** A form field's label over its control. */
export function Field({ label, htmlFor, note, children }: { label: string; htmlFor: string; note?: ReactNode; children: ReactNode }) {
  return (
    <div className="space-y-1.5">
      <label htmlFor={htmlFor} className="block text-sm font-medium">
        {label}
      </label>
      {children}
      {note && <p className="text-xs text-muted-foreground">{note}</p>}
    </div>
  );
}
