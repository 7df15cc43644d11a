// The notes of a claimed lead. "Save Notes" shows while the text differs from the notes last
// given or saved; an empty text is saved as none. A failed save keeps the text and the button.

import { useEffect, useState } from "react";
import { updateClaimedLeadNotes } from "../../api/commands";
import type { ClaimedLeadWithLead } from "../../api/types";
import { Button } from "../../components/Button";
import { useClaimedLeadChanged } from "./OutreachCard";
import { PanelCard } from "./PanelCard";

export function NotesCard({ row }: { row: ClaimedLeadWithLead }) {
  const given = row.notes ?? "";
  const [saved, setSaved] = useState(given);
  const [text, setText] = useState(given);
  const [saving, setSaving] = useState(false);
  const changed = useClaimedLeadChanged(row.id);

  useEffect(() => {
    setSaved(given);
    setText(given);
  }, [given]);

  const save = async () => {
    setSaving(true);
    try {
      await updateClaimedLeadNotes(row.id, text === "" ? null : text);
      setSaved(text);
      changed();
    } catch (reason) {
      console.error("Failed to save notes:", reason);
    } finally {
      setSaving(false);
    }
  };

  return (
    <PanelCard title="Notes">
      <textarea
        aria-label="Notes"
        className="input min-h-24 resize-y"
        placeholder="Add notes about this lead..."
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
      {text !== saved && (
        <Button className="mt-2 w-full px-3 py-1.5" disabled={saving} onClick={() => void save()}>
          {saving ? "Saving..." : "Save Notes"}
        </Button>
      )}
    </PanelCard>
  );
}
