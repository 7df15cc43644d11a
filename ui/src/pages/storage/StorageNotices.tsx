// The two views of the Cloud Storage page before its browser: the plan has no storage, or
// storage may be switched on. A refused activation leaves the prompt as it is.

import { useMutation, useQueryClient } from "@tanstack/react-query";
import { AlertTriangle, Cloud } from "lucide-react";
import { storageEnable } from "../../api/commands";
import { Button } from "../../components/Button";
import { Spinner } from "../../components/Spinner";

export function StorageUnavailableNotice() {
  return (
    <div className="card mx-auto mt-8 flex max-w-lg flex-col items-center gap-3 px-6 py-12 text-center">
      <AlertTriangle className="h-12 w-12 text-yellow-500" aria-hidden />
      <h2 className="text-xl font-semibold">Storage Not Available</h2>
      <p className="text-muted-foreground">Cloud storage is not included in your current subscription plan.</p>
      <p className="text-sm text-muted-foreground">
        Contact your administrator or upgrade your plan to access cloud storage features.
      </p>
    </div>
  );
}

export function EnableStoragePrompt() {
  const client = useQueryClient();
  const enable = useMutation({
    mutationFn: storageEnable,
    onSuccess: () => {
      for (const key of ["storage-status", "storage-quota", "storage-files"])
        void client.invalidateQueries({ queryKey: [key] });
    },
  });
  return (
    <div className="card mx-auto mt-8 flex max-w-lg flex-col items-center gap-3 px-6 py-12 text-center">
      <Cloud className="h-12 w-12 text-primary" aria-hidden />
      <h2 className="text-xl font-semibold">Cloud Storage</h2>
      <p className="text-muted-foreground">
        Store your exports and documents securely in the cloud. Enable storage to get started.
      </p>
      <Button disabled={enable.isPending} onClick={() => enable.mutate()}>
        {enable.isPending ? <Spinner className="h-4 w-4" /> : <Cloud className="h-4 w-4" aria-hidden />}
        {enable.isPending ? "Enabling..." : "Enable Cloud Storage"}
      </Button>
    </div>
  );
}
