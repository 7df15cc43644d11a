// Small pieces of the rule dialog's layout: a field's label (with the required mark) and the
// numbered step headings.

import type { ReactNode } from "react";

export function FieldLabel({ htmlFor, required, note, children }: { htmlFor: string; required?: boolean; note?: string; children: ReactNode }) {
  return (
    <label htmlFor={htmlFor} className="flex items-baseline gap-2 text-sm font-medium">
      <span>
        {children}
        {required && (
          <span className="text-destructive" aria-hidden>
            {" "}
            *
          </span>
        )}
      </span>
      {note && <span className="text-xs font-normal text-muted-foreground">{note}</span>}
    </label>
  );
}

export function Step({ number, title, aside, children }: { number: string; title: string; aside?: ReactNode; children: ReactNode }) {
  return (
    <section aria-label={title} className="space-y-3 rounded-xl border border-border p-4">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h3 className="flex items-center gap-2 font-semibold">
          <span className="flex h-6 w-6 items-center justify-center rounded-full bg-blue-600 text-xs font-bold text-white">{number}</span>
          {title}
        </h3>
        {aside}
      </div>
      {children}
    </section>
  );
}

/** A labelled one-line text input, with an optional line of help under it. */
export function TextField({
  id,
  label,
  required,
  note,
  help,
  mono,
  placeholder,
  value,
  onChange,
}: {
  id: string;
  label: string;
  required?: boolean;
  note?: string;
  help?: ReactNode;
  mono?: boolean;
  placeholder: string;
  value: string;
  onChange: (value: string) => void;
}) {
  return (
    <div className="space-y-1.5">
      <FieldLabel htmlFor={id} required={required} note={note}>
        {label}
      </FieldLabel>
      <input id={id} className={mono ? "input font-mono" : "input"} placeholder={placeholder} value={value} onChange={(event) => onChange(event.target.value)} />
      {help && <p className="text-xs text-muted-foreground">{help}</p>}
    </div>
  );
}
