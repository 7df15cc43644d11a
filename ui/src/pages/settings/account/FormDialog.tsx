// A settings dialog with "Cancel" and a save button that reads "Saving..." with a spinner while
// its request runs; the save's failure shows in red inside the dialog, which stays open.

import { useState, type FormEvent, type ReactNode } from "react";
import { Pencil } from "lucide-react";
import { errorText } from "../../../api/bridge";
import { Button } from "../../../components/Button";
import { Dialog } from "../../../components/Dialog";
import { Spinner } from "../../../components/Spinner";
import { cn } from "../../../lib/cn";
import { Field, SettingsCard } from "../SettingsCard";

export function FormDialog({
  open,
  onClose,
  title,
  description,
  saveLabel,
  saving,
  canSave,
  error,
  onSave,
  children,
}: {
  open: boolean;
  onClose: () => void;
  title: string;
  description: string;
  saveLabel: string;
  saving: boolean;
  canSave: boolean;
  error: string | null;
  onSave: () => void;
  children: ReactNode;
}) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (canSave && !saving) onSave();
  };
  return (
    <Dialog open={open} onClose={onClose} title={title} description={description}>
      <form onSubmit={submit} className="space-y-4">
        {children}
        {error && (
          <p role="alert" className="text-sm text-destructive">
            {error}
          </p>
        )}
        <div className="flex justify-end gap-2 pt-2">
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button type="submit" disabled={saving || !canSave}>
            {saving && <Spinner className="h-4 w-4" />}
            {saving ? "Saving..." : saveLabel}
          </Button>
        </div>
      </form>
    </Dialog>
  );
}

/** A dialog's open state and its save: the save's failure text is kept, success closes it. */
export function useSaveDialog() {
  const [open, setOpen] = useState(false);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const save = async (request: () => Promise<void>) => {
    setSaving(true);
    setError(null);
    try {
      await request();
      setOpen(false);
    } catch (reason) {
      setError(errorText(reason));
    } finally {
      setSaving(false);
    }
  };
  const show = () => {
    setError(null);
    setOpen(true);
  };
  return { open, show, close: () => setOpen(false), saving, error, setError, save };
}

/**
 * A card whose values are changed in a dialog: the edit button at the title's right opens it
 * (`onEdit` fills its fields first).
 */
export function EditableCard({
  title,
  subtitle,
  editLabel,
  onEdit,
  dialog,
  form,
  children,
}: {
  title: string;
  subtitle: string;
  editLabel: ReactNode;
  onEdit?: () => void;
  dialog: ReturnType<typeof useSaveDialog>;
  form: { title: string; description: string; saveLabel: string; canSave: boolean; onSave: () => void; fields: ReactNode };
  children: ReactNode;
}) {
  return (
    <SettingsCard
      title={title}
      subtitle={subtitle}
      aside={
        <Button
          variant="outline"
          onClick={() => {
            onEdit?.();
            dialog.show();
          }}
        >
          <Pencil className="h-4 w-4" aria-hidden /> {editLabel}
        </Button>
      }
    >
      {children}
      <FormDialog
        open={dialog.open}
        onClose={dialog.close}
        title={form.title}
        description={form.description}
        saveLabel={form.saveLabel}
        saving={dialog.saving}
        canSave={form.canSave}
        error={dialog.error}
        onSave={form.onSave}
      >
        {form.fields}
      </FormDialog>
    </SettingsCard>
  );
}

/** A labelled one-line text field. */
export function TextField({
  id,
  label,
  placeholder,
  value,
  onChange,
  note,
  className,
}: {
  id: string;
  label: string;
  placeholder: string;
  value: string;
  onChange: (value: string) => void;
  note?: string;
  className?: string;
}) {
  return (
    <Field label={label} htmlFor={id} note={note}>
      <input id={id} className={cn("input", className)} placeholder={placeholder} value={value} onChange={(e) => onChange(e.target.value)} />
    </Field>
  );
}
