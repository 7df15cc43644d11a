// One entry of the listing: its icon (folders with what kind of folder they are as tooltip),
// name, size and date, and its menu. A click on a folder row opens it; the menu does not.

import { useRef, useState } from "react";
import {
  Download,
  FileIcon,
  FileSpreadsheet,
  FileText,
  Folder,
  FolderLock,
  FolderCheck,
  FolderKey,
  FolderUser,
  MoreVertical,
  Pencil,
  Trash2,
  type LucideIcon,
} from "lucide-react";
import type { StorageItem } from "../../api/types";
import { Menu, MenuItem } from "../../components/menu/Menu";
import { Tooltip } from "../../components/Tooltip";
import { canChange, extensionOf, folderKind, formatModified, formatSize, type FolderKind } from "./storagePaths";

const FOLDER_LOOK: Record<FolderKind, { icon: LucideIcon; className: string; label: string }> = {
  personal: { icon: FolderUser, className: "text-purple-500", label: "Your personal folder - only you can access this" },
  "other-user": { icon: FolderLock, className: "text-amber-500", label: "Private user folder - only the owner can access this" },
  admin: { icon: FolderKey, className: "text-blue-500", label: "Admin-only folder - unlocked for you" },
  system: { icon: FolderCheck, className: "text-blue-500", label: "System folder - shared across your team" },
  plain: { icon: Folder, className: "text-yellow-500", label: "Folder" },
};

function fileLook(name: string): { icon: LucideIcon; className: string } {
  switch (extensionOf(name)) {
    case "csv":
      return { icon: FileSpreadsheet, className: "text-green-600" };
    case "txt":
    case "md":
      return { icon: FileText, className: "text-gray-500" };
    case "pdf":
      return { icon: FileIcon, className: "text-red-500" };
    case "json":
      return { icon: FileText, className: "text-yellow-500" };
    default:
      return { icon: FileIcon, className: "text-muted-foreground" };
  }
}

export interface ItemActions {
  onOpen: (item: StorageItem) => void;
  onDownload: (item: StorageItem) => void;
  onRename: (item: StorageItem) => void;
  onDelete: (item: StorageItem) => void;
}

export function StorageItemRow({
  item,
  currentPath,
  userId,
  actions,
}: {
  item: StorageItem;
  currentPath: string;
  userId: string | undefined;
  actions: ItemActions;
}) {
  const [menuOpen, setMenuOpen] = useState(false);
  const menuButton = useRef<HTMLButtonElement>(null);
  const folder = item.type === "folder";
  const changeable = canChange(item, currentPath, userId);

  let icon;
  if (folder) {
    const look = FOLDER_LOOK[folderKind(item, currentPath, userId)];
    const Icon = look.icon;
    icon = (
      <Tooltip label={look.label}>
        <Icon className={`h-5 w-5 ${look.className}`} aria-label={look.label} data-folder-kind={folderKind(item, currentPath, userId)} />
      </Tooltip>
    );
  } else {
    const look = fileLook(item.name);
    const Icon = look.icon;
    icon = <Icon className={`h-5 w-5 ${look.className}`} aria-hidden />;
  }

  return (
    <li
      data-testid="storage-item"
      className={`flex items-center gap-3 rounded-lg px-3 py-2 hover:bg-accent ${folder ? "cursor-pointer" : ""}`}
      onClick={folder ? () => actions.onOpen(item) : undefined}
    >
      {icon}
      <div className="min-w-0 flex-1">
        <p className="truncate text-sm font-medium">{item.name}</p>
        {!folder && (
          <p className="text-xs text-muted-foreground">{`${formatSize(item.size)} • ${formatModified(item.modified_at)}`}</p>
        )}
      </div>
      {(!folder || changeable) && (
        <button
          ref={menuButton}
          type="button"
          aria-label={`Actions for ${item.name}`}
          className="rounded p-1 hover:bg-background"
          onClick={(event) => {
            event.stopPropagation();
            setMenuOpen((open) => !open);
          }}
        >
          <MoreVertical className="h-4 w-4" aria-hidden />
        </button>
      )}
      {menuOpen && (
        <div onClick={(event) => event.stopPropagation()}>
          <Menu anchor={menuButton} align="end" onClose={() => setMenuOpen(false)} label={`Actions for ${item.name}`}>
            {!folder && (
              <MenuItem icon={Download} onSelect={() => actions.onDownload(item)}>
                Download
              </MenuItem>
            )}
            {changeable && (
              <>
                <MenuItem icon={Pencil} onSelect={() => actions.onRename(item)}>
                  Rename
                </MenuItem>
                <MenuItem icon={Trash2} className="text-red-600" onSelect={() => actions.onDelete(item)}>
                  Delete
                </MenuItem>
              </>
            )}
          </Menu>
        </div>
      )}
    </li>
  );
}
