// The three dialogs of the Cloud Storage page. A failed call shows its text in the dialog,
// which stays open with what was typed and its button usable again.

import { useMutation, useQueryClient } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { errorText } from "../../api/bridge";
import { storageCreateFolder, storageDelete, storageRename } from "../../api/commands";
import type { StorageItem } from "../../api/types";
import { Button } from "../../components/Button";
import { Dialog } from "../../components/Dialog";
import { storageUseChanged } from "../../lib/useStorageState";
import { joinPath } from "./storagePaths";

const INPUT =
  "w-full rounded-lg border border-border bg-background px-3 py-2 text-sm focus-visible:ring-2 focus-visible:ring-ring focus-visible:outline-none";

/** The refusal of the dialog's last call, in red; nothing while there is none. */
function Refusal({ error }: { error: unknown }) {
  if (!error) return null;
  return (
    <p role="alert" className="mt-3 text-sm break-words text-red-600 dark:text-red-400">
      {errorText(error)}
    </p>
  );
}

function useRefresh(currentPath: string) {
  const client = useQueryClient();
  return (withQuota = false) => {
    void client.invalidateQueries({ queryKey: ["storage-files", currentPath] });
    if (withQuota) storageUseChanged(client);
  };
}

/** A dialog around one name field; Enter or the button sends the trimmed name when it is not empty. */
function NameDialog({
  open,
  title,
  description,
  placeholder,
  name,
  setName,
  action,
  pendingAction,
  pending,
  error,
  onSubmit,
  onClose,
}: {
  open: boolean;
  title: string;
  description: string;
  placeholder: string;
  name: string;
  setName: (name: string) => void;
  action: string;
  pendingAction: string;
  pending: boolean;
  error: unknown;
  onSubmit: (name: string) => void;
  onClose: () => void;
}) {
  const ready = name.trim() !== "" && !pending;
  const submit = () => {
    if (ready) onSubmit(name.trim());
  };
  return (
    <Dialog
      open={open}
      onClose={onClose}
      title={title}
      description={description}
      footer={
        <>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button disabled={!ready} onClick={submit}>
            {pending ? pendingAction : action}
          </Button>
        </>
      }
    >
      <input
        autoFocus
        aria-label={placeholder}
        className={INPUT}
        placeholder={placeholder}
        value={name}
        onChange={(event) => setName(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") submit();
        }}
      />
      <Refusal error={error} />
    </Dialog>
  );
}

export function CreateFolderDialog({
  open,
  currentPath,
  onClose,
}: {
  open: boolean;
  currentPath: string;
  onClose: () => void;
}) {
  const [name, setName] = useState("");
  const refresh = useRefresh(currentPath);
  const create = useMutation({
    mutationFn: (path: string) => storageCreateFolder(path),
    onSuccess: () => {
      refresh();
      setName("");
      onClose();
    },
  });
  return (
    <NameDialog
      open={open}
      title="Create New Folder"
      description="Enter a name for the new folder"
      placeholder="Folder name"
      name={name}
      setName={setName}
      action="Create"
      pendingAction="Creating..."
      pending={create.isPending}
      error={create.error}
      onSubmit={(trimmed) => create.mutate(joinPath(currentPath, trimmed))}
      onClose={() => {
        create.reset();
        onClose();
      }}
    />
  );
}

/** The dialogs about one listed entry: open while `item` is set. */
interface ItemDialogProps {
  item: StorageItem | null;
  currentPath: string;
  onClose: () => void;
}

export function RenameDialog({ item, currentPath, onClose }: ItemDialogProps) {
  const [name, setName] = useState("");
  useEffect(() => setName(item?.name ?? ""), [item]);
  const refresh = useRefresh(currentPath);
  const rename = useMutation({
    mutationFn: ({ path, newName }: { path: string; newName: string }) => storageRename(path, newName),
    onSuccess: () => {
      refresh();
      onClose();
    },
  });
  return (
    <NameDialog
      open={item !== null}
      title="Rename"
      description={`Enter a new name for "${item?.name ?? ""}"`}
      placeholder="New name"
      name={name}
      setName={setName}
      action="Rename"
      pendingAction="Renaming..."
      pending={rename.isPending}
      error={rename.error}
      onSubmit={(trimmed) => item && rename.mutate({ path: item.path, newName: trimmed })}
      onClose={() => {
        rename.reset();
        onClose();
      }}
    />
  );
}

export function DeleteDialog({ item, currentPath, onClose }: ItemDialogProps) {
  const refresh = useRefresh(currentPath);
  const remove = useMutation({
    mutationFn: (path: string) => storageDelete(path),
    onSuccess: () => {
      refresh(true);
      onClose();
    },
  });
  const folder = item?.type === "folder";
  const close = () => {
    remove.reset();
    onClose();
  };
  return (
    <Dialog
      open={item !== null}
      onClose={close}
      title={`Delete ${folder ? "Folder" : "File"}`}
      description={`Are you sure you want to delete "${item?.name ?? ""}"?`}
      footer={
        <>
          <Button variant="outline" onClick={close}>
            Cancel
          </Button>
          <Button
            variant="destructive"
            disabled={remove.isPending}
            onClick={() => item && remove.mutate(item.path)}
          >
            {remove.isPending ? "Deleting..." : "Delete"}
          </Button>
        </>
      }
    >
      {folder && <p className="text-sm text-red-600">This will delete all files and folders inside it.</p>}
      <Refusal error={remove.error} />
    </Dialog>
  );
}
