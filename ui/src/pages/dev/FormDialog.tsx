// A dialog of the console that saves: Cancel and its action button, which reads its busy text
// while the save runs. A failed save is written to the console and leaves the dialog open with
// its input; a save that succeeds hands over to `onDone`.

import { useState, type ReactNode } from "react";
import { Button } from "../../components/Button";
import { Dialog } from "../../components/Dialog";
import { logFailure } from "./devFormat";

export function FormDialog<T>({
  title,
  description,
  action,
  busy,
  ready = true,
  failure,
  save,
  onDone,
  onClose,
  className,
  children,
}: {
  title: string;
  description: string;
  action: string;
  busy: string;
  /** Whether the input allows saving. */
  ready?: boolean;
  /** What failed, for the console ("update user"). */
  failure: string;
  save: () => Promise<T>;
  onDone: (answer: T) => void;
  onClose: () => void;
  className?: string;
  children: ReactNode;
}) {
  const [saving, setSaving] = useState(false);

  const run = async () => {
    setSaving(true);
    let answer: T;
    try {
      answer = await save();
    } catch (reason) {
      logFailure(failure)(reason);
      setSaving(false);
      return;
    }
    onDone(answer);
  };

  return (
    <Dialog
      open
      onClose={onClose}
      closeButton
      className={className}
      title={title}
      description={description}
      footer={
        <>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button disabled={!ready || saving} onClick={() => void run()}>
            {saving ? busy : action}
          </Button>
        </>
      }
    >
      {children}
    </Dialog>
  );
}
