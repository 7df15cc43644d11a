// The frame of the Claimed Leads page's run dialogs: a title with its icon and marks, an
// optional description, the body and a row of buttons. While `busy` nothing closes it, so a
// stray Escape or click beside it cannot hide a run that is still going.

import { useId, type ReactNode } from "react";
import { Button } from "../../components/Button";
import { Modal } from "../../components/Dialog";
import { Spinner } from "../../components/Spinner";

export function RunDialog({
  open,
  busy,
  onHide,
  icon,
  title,
  marks,
  description,
  className,
  children,
  footer,
}: {
  open: boolean;
  busy: boolean;
  onHide: () => void;
  icon: ReactNode;
  title: string;
  marks?: ReactNode;
  description?: string;
  className?: string;
  children: ReactNode;
  footer: ReactNode;
}) {
  const titleId = useId();
  const descriptionId = useId();
  return (
    <Modal
      open={open}
      onClose={() => {
        if (!busy) onHide();
      }}
      labelledBy={titleId}
      describedBy={description ? descriptionId : undefined}
      className={className}
    >
      <h2 id={titleId} className="flex items-center gap-2 text-lg font-semibold">
        {icon}
        {title}
        {marks}
      </h2>
      {description && (
        <p id={descriptionId} className="mt-1.5 text-sm text-muted-foreground">
          {description}
        </p>
      )}
      <div className="mt-5 space-y-4 text-sm">{children}</div>
      <div className="mt-6 flex justify-end gap-2">{footer}</div>
    </Modal>
  );
}

/** A turning circle beside what is going on. */
export function SpinnerLine({ children }: { children: ReactNode }) {
  return (
    <p className="flex items-center gap-2 font-medium" role="status">
      <Spinner className="h-4 w-4 text-muted-foreground" />
      {children}
    </p>
  );
}

/** A box of notes in the dialog's body. */
export function NoteBox({ title, children }: { title?: string; children: ReactNode }) {
  return (
    <div className="rounded-lg border border-border bg-muted/50 p-3">
      {title && <p className="mb-1 font-medium">{title}</p>}
      <div className="text-muted-foreground">{children}</div>
    </div>
  );
}

/** A checkbox named by its label and described by the line under it. */
export function CheckRow({
  checked,
  onChange,
  label,
  hint,
}: {
  checked: boolean;
  onChange: (checked: boolean) => void;
  label: string;
  hint?: ReactNode;
}) {
  const labelId = useId();
  const hintId = useId();
  return (
    <label className="flex cursor-pointer items-start gap-3">
      <input
        type="checkbox"
        className="mt-0.5 h-4 w-4 accent-blue-600"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
        aria-labelledby={labelId}
        aria-describedby={hint ? hintId : undefined}
      />
      <span>
        <span id={labelId} className="block font-medium">
          {label}
        </span>
        {hint && (
          <span id={hintId} className="block text-xs text-muted-foreground">
            {hint}
          </span>
        )}
      </span>
    </label>
  );
}

/** The buttons of a run dialog: "Cancel" and the confirmation, the disabled busy label, or "Close". */
export function RunFooter({
  phase,
  confirm,
  busyLabel,
  onClose,
}: {
  phase: "confirming" | "busy" | "done";
  confirm?: ReactNode;
  busyLabel: string;
  onClose: () => void;
}) {
  if (phase === "busy") return <Button disabled>{busyLabel}</Button>;
  if (phase === "done") return <Button onClick={onClose}>Close</Button>;
  return (
    <>
      <Button variant="outline" onClick={onClose}>
        Cancel
      </Button>
      {confirm}
    </>
  );
}
