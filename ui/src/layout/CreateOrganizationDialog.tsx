// Creating a new organization from the account menu. The typed name survives "Cancel"; the
// new organization is not switched to.

import { useState } from "react";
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
  const trimmed = name.trim();

  const submit = async () => {
    if (!trimmed || creating) return;
    setCreating(true);
    try {
      await createOrganization(trimmed);
      setName("");
      onClose();
      onCreated();
    } catch (reason) {
      console.error("Failed to create organization:", reason);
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
    </Dialog>
  );
}
