// The file browser of an enabled storage: header buttons, usage and location, the listing,
// the upload progress, the drop overlay and the dialogs. The drop subscription follows the
// folder shown, so files always land where the user sees.

import { useQuery } from "@tanstack/react-query";
import { useEffect, useRef, useState } from "react";
import { FolderPlus, RefreshCw, Upload } from "lucide-react";
import { storageGetDownloadUrl, storageGetQuota, storageListFiles } from "../../api/commands";
import type { StorageItem } from "../../api/types";
import { useAuth } from "../../auth/AuthProvider";
import { Button } from "../../components/Button";
import { Skeleton } from "../../components/Skeleton";
import { cn } from "../../lib/cn";
import { openUrl } from "../../lib/openUrl";
import { listenFileDrops } from "../../lib/shellFiles";
import { chosenUploads, droppedUploads } from "./droppedFiles";
import { StorageBreadcrumb } from "./StorageBreadcrumb";
import { CreateFolderDialog, DeleteDialog, RenameDialog } from "./StorageDialogs";
import { StorageItemRow } from "./StorageItemRow";
import { StorageUsageCard } from "./StorageUsageCard";
import { sortItems } from "./storagePaths";
import { UploadProgressBox } from "./UploadProgressBox";
import { useUploads } from "./useUploads";

const NOTICE_MS = 1500;

export function StorageBrowser() {
  const userId = useAuth().user?.id;
  const [currentPath, setCurrentPath] = useState("/");
  const [creating, setCreating] = useState(false);
  const [renaming, setRenaming] = useState<StorageItem | null>(null);
  const [deleting, setDeleting] = useState<StorageItem | null>(null);
  const [dragOver, setDragOver] = useState(false);
  const [opening, setOpening] = useState<string | null>(null);
  const chooser = useRef<HTMLInputElement>(null);
  const uploads = useUploads(currentPath);

  const quota = useQuery({ queryKey: ["storage-quota"], queryFn: storageGetQuota });
  const listing = useQuery({
    queryKey: ["storage-files", currentPath],
    queryFn: () => storageListFiles(currentPath),
  });
  const items = sortItems(listing.data ?? []);

  const { run, setUploading } = uploads;
  useEffect(() => {
    let stop: (() => void) | undefined;
    let gone = false;
    listenFileDrops({
      onOver: () => setDragOver(true),
      onLeave: () => setDragOver(false),
      onDrop: (paths) => {
        setDragOver(false);
        setUploading(true);
        void droppedUploads(paths, currentPath).then(run);
      },
    }).then(
      (unlisten) => (gone ? unlisten() : (stop = unlisten)),
      (error) => console.error("Failed to listen to file drops:", error),
    );
    return () => {
      gone = true;
      stop?.();
    };
  }, [currentPath, run, setUploading]);

  const download = async (item: StorageItem) => {
    setOpening(item.name);
    try {
      await openUrl(await storageGetDownloadUrl(item.path));
    } catch (error) {
      console.error("Failed to get the download link:", error);
    } finally {
      setTimeout(() => setOpening(null), NOTICE_MS);
    }
  };

  const busy = uploads.uploading;
  const refreshing = listing.isFetching;
  return (
    <div className="space-y-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-3xl font-bold tracking-tight">Cloud Storage</h1>
          <p className="mt-1 text-muted-foreground">Manage your files and exports in the cloud</p>
        </div>
        <div className="flex gap-2">
          <Button variant="outline" disabled={busy || refreshing} onClick={() => void listing.refetch()}>
            <RefreshCw className={cn("h-4 w-4", refreshing && "animate-spin")} aria-hidden />
            {refreshing ? "Refreshing..." : "Refresh"}
          </Button>
          <Button variant="outline" disabled={busy} onClick={() => setCreating(true)}>
            <FolderPlus className="h-4 w-4" aria-hidden />
            New Folder
          </Button>
          <Button disabled={busy} onClick={() => chooser.current?.click()}>
            <Upload className="h-4 w-4" aria-hidden />
            Upload
          </Button>
          <input
            ref={chooser}
            type="file"
            multiple
            hidden
            data-testid="upload-chooser"
            onChange={(event) => {
              const files = Array.from(event.target.files ?? []);
              event.target.value = "";
              if (files.length > 0) void run(chosenUploads(files, currentPath));
            }}
          />
        </div>
      </div>

      {quota.data && (
        <div className="grid gap-4 md:grid-cols-2">
          <StorageUsageCard quota={quota.data} />
          <section aria-label="Current Location" className="card space-y-3 p-5">
            <h2 className="text-sm font-semibold">Current Location</h2>
            <StorageBreadcrumb path={currentPath} userId={userId} onNavigate={setCurrentPath} />
          </section>
        </div>
      )}

      {uploads.entries.length > 0 && <UploadProgressBox entries={uploads.entries} />}

      <section aria-label="Files" className="card p-5">
        <div className="mb-3 flex items-baseline justify-between">
          <h2 className="text-lg font-semibold">Files</h2>
          <span className="text-sm text-muted-foreground">{`${items.length} items`}</span>
        </div>
        {opening && <p className="mb-3 text-sm text-muted-foreground">{`Opening ${opening} in your browser...`}</p>}
        {listing.isPending ? (
          <div className="space-y-2" aria-busy="true">
            {Array.from({ length: 5 }, (_, i) => (
              <Skeleton key={i} className="h-10 w-full" />
            ))}
          </div>
        ) : items.length === 0 ? (
          <div className="py-12 text-center">
            <p className="font-medium">This folder is empty</p>
            <p className="mt-1 text-sm text-muted-foreground">Drag & drop files here or click Upload to get started</p>
          </div>
        ) : (
          <ul className="space-y-1">
            {items.map((item) => (
              <StorageItemRow
                key={item.path}
                item={item}
                currentPath={currentPath}
                userId={userId}
                actions={{
                  onOpen: (folder) => setCurrentPath(folder.path),
                  onDownload: (file) => void download(file),
                  onRename: setRenaming,
                  onDelete: setDeleting,
                }}
              />
            ))}
          </ul>
        )}
      </section>

      {dragOver && (
        <div className="pointer-events-none fixed inset-0 z-40 flex items-center justify-center bg-primary/10 backdrop-blur-sm">
          <div className="card border-2 border-dashed border-primary px-10 py-8 text-center">
            <Upload className="mx-auto h-10 w-10 text-primary" aria-hidden />
            <p className="mt-3 text-lg font-semibold">Drop files to upload</p>
            <p className="text-sm text-muted-foreground">{`Files will be added to: ${currentPath === "/" ? "Root" : currentPath}`}</p>
          </div>
        </div>
      )}

      <CreateFolderDialog open={creating} currentPath={currentPath} onClose={() => setCreating(false)} />
      <RenameDialog item={renaming} currentPath={currentPath} onClose={() => setRenaming(null)} />
      <DeleteDialog item={deleting} currentPath={currentPath} onClose={() => setDeleting(null)} />
    </div>
  );
}
