// Creating a new organization from the account menu. The typed name survives "Cancel"; the
// new organization is not switched to. A failure shows its text in the dialog, which stays open.

import { useState } from "react";
import { errorText } from "../api/bridge";
import { createOrganization } from "../api/commands";
import { Button } from "../components/Button";
import { Dialog } from "../components/Dialog";

export function CreateOrganizationDialog({
  open,
  onClose,
  onCreated,
}: {
  open: boolean;
  onClose: () => void;
  onCreated: () => void;
}) {
  const [name, setName] = useState("");
  const [creating, setCreating] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const trimmed = name.trim();

  const submit = async () => {
    if (!trimmed || creating) return;
    setCreating(true);
    setError(null);
    try {
      await createOrganization(trimmed);
      setName("");
      onClose();
      onCreated();
    } catch (reason) {
      console.error("Failed to create organization:", reason);
      setError(errorText(reason));
    } finally {
      setCreating(false);
    }
  };

  return (
    <Dialog
      open={open}
      onClose={onClose}
      title="Create New Organization"
      description="Create a new organization to manage leads and team members separately."
      footer={
        <>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button onClick={submit} disabled={creating || !trimmed}>
            {creating ? "Creating..." : "Create Organization"}
          </Button>
        </>
      }
    >
      <label htmlFor="org-name" className="mb-1.5 block text-sm font-medium">
        Organization Name
      </label>
      <input
        id="org-name"
        className="input"
        placeholder="Enter organization name"
        autoFocus
        value={name}
        onChange={(event) => setName(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") void submit();
        }}
      />
      {error && (
        <p role="alert" className="mt-2 text-sm break-words text-red-600 dark:text-red-400">
          {error}
        </p>
      )}
    </Dialog>
  );
}
