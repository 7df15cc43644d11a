// The Cloud Storage page: the plan's storage state, then a browser of the tenant's files one
// folder at a time, with uploads from the file chooser and from files dropped on the window.
// What the user may change is the native side's decision; the page only hides the actions
// that can never succeed on fixed and personal folders.

import { useQuery } from "@tanstack/react-query";
import { storageGetStatus } from "../../api/commands";
import { Skeleton } from "../../components/Skeleton";
import { StorageBrowser } from "./StorageBrowser";
import { EnableStoragePrompt, StorageUnavailableNotice } from "./StorageNotices";

export function CloudStoragePage() {
  const status = useQuery({ queryKey: ["storage-status"], queryFn: storageGetStatus });
  let body;
  if (status.isPending) {
    body = (
      <div className="space-y-4" aria-busy="true">
        <Skeleton className="h-10 w-64" />
        <Skeleton className="h-32 w-full" />
      </div>
    );
  } else if (!status.data?.plan_allows_storage) {
    body = <StorageUnavailableNotice />;
  } else if (!status.data.enabled) {
    body = <EnableStoragePrompt />;
  } else {
    body = <StorageBrowser />;
  }
  return (
    <section aria-label="Cloud Storage" className="space-y-6 p-8">
      {body}
    </section>
  );
}
