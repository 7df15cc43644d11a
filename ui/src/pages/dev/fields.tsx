// Small pieces the console's tabs share: a labelled form field, a select over a list, the role
// badge, a detail panel's frame and its sections.

import type { ReactNode } from "react";
import { X } from "lucide-react";
import { Badge } from "../../components/Badge";
import { cn } from "../../lib/cn";

export function Field({ id, label, children }: { id: string; label: string; children: ReactNode }) {
  return (
    <div className="space-y-1.5">
      <label htmlFor={id} className="block text-sm font-medium">
        {label}
      </label>
      {children}
    </div>
  );
}

/** A select with a placeholder entry that cannot be chosen back once left. */
export function Choice({
  id,
  value,
  onChange,
  placeholder,
  options,
  disabled,
}: {
  id: string;
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  options: readonly (readonly [string, string])[];
  disabled?: boolean;
}) {
  return (
    <select
      id={id}
      className="select h-9 w-full pl-3 text-sm"
      value={value}
      disabled={disabled}
      onChange={(event) => onChange(event.target.value)}
    >
      {placeholder !== undefined && (
        <option value="" disabled>
          {placeholder}
        </option>
      )}
      {options.map(([option, text]) => (
        <option key={option} value={option}>
          {text}
        </option>
      ))}
    </select>
  );
}

/** An e-mail field with an example address as its placeholder. */
export function EmailField({ id, label, value, onChange }: { id: string; label: string; value: string; onChange: (value: string) => void }) {
  return (
    <Field id={id} label={label}>
      <input id={id} type="email" className="input" placeholder="user@example.com" value={value} onChange={(e) => onChange(e.target.value)} />
    </Field>
  );
}

export const ROLE_OPTIONS = [
  ["member", "Member"],
  ["admin", "Admin"],
] as const;

/** The two roles, and a user's own role as it is stored when it is neither. */
export function roleOptions(current: string): (readonly [string, string])[] {
  return ROLE_OPTIONS.some(([role]) => role === current) || !current ? [...ROLE_OPTIONS] : [...ROLE_OPTIONS, [current, current]];
}

export function RoleBadge({ role }: { role: string }) {
  return <Badge variant={role === "admin" ? "default" : "secondary"}>{role}</Badge>;
}

export function Initial({ letter, className }: { letter: string; className?: string }) {
  return (
    <span
      aria-hidden
      className={cn(
        "flex shrink-0 items-center justify-center rounded-full bg-purple-100 font-semibold text-purple-700 dark:bg-purple-950 dark:text-purple-300",
        className,
      )}
    >
      {letter}
    </span>
  );
}

export function DetailPanel({
  title,
  width,
  onClose,
  children,
}: {
  title: string;
  width: string;
  onClose: () => void;
  children: ReactNode;
}) {
  return (
    <aside aria-label={title} className={cn("card flex shrink-0 flex-col self-start", width)}>
      <div className="flex items-center justify-between gap-2 border-b border-border px-4 py-3">
        <h2 className="text-base font-semibold">{title}</h2>
        <button type="button" aria-label="Close" onClick={onClose} className="rounded-md p-1 text-muted-foreground hover:bg-accent">
          <X className="h-4 w-4" aria-hidden />
        </button>
      </div>
      <div className="space-y-5 p-4">{children}</div>
    </aside>
  );
}

export function PanelSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="space-y-2">
      <h3 className="text-xs font-semibold tracking-wider text-muted-foreground uppercase">{title}</h3>
      {children}
    </section>
  );
}

/** A label and its value on one line of a panel. */
export function InfoLine({ label, value, mono }: { label: string; value: ReactNode; mono?: boolean }) {
  return (
    <div className="flex items-center justify-between gap-3 text-sm">
      <span className="text-muted-foreground">{label}</span>
      <span className={cn("min-w-0 truncate text-right", mono && "font-mono text-xs")}>{value}</span>
    </div>
  );
}
