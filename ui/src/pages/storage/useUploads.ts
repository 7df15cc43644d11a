// The upload list of the Cloud Storage page: uploads run one after another, each marked
// uploading, then done or error (a failure never stops the next); afterwards the folder and
// the quota are read again and the list goes 2 s later.

import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useRef, useState } from "react";
import { storageUploadFile } from "../../api/commands";
import { storageUseChanged } from "../../lib/useStorageState";
import type { UploadJob } from "./droppedFiles";

export type UploadProgress = "pending" | "uploading" | "done" | "error";

export interface UploadEntry {
  name: string;
  progress: UploadProgress;
}

const CLEAR_AFTER_MS = 2000;

export function useUploads(currentPath: string) {
  const client = useQueryClient();
  const [entries, setEntries] = useState<UploadEntry[]>([]);
  const [uploading, setUploading] = useState(false);
  const clearTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(clearTimer.current), []);

  const mark = (index: number, progress: UploadProgress) =>
    setEntries((list) => list.map((entry, i) => (i === index ? { ...entry, progress } : entry)));

  const run = useCallback(
    async (jobs: UploadJob[]) => {
      if (jobs.length === 0) {
        setUploading(false);
        return;
      }
      clearTimeout(clearTimer.current);
      setUploading(true);
      setEntries(jobs.map((job) => ({ name: job.name, progress: "pending" })));
      for (const [index, job] of jobs.entries()) {
        mark(index, "uploading");
        try {
          await storageUploadFile(job.path, await job.read(), job.contentType);
          mark(index, "done");
        } catch {
          mark(index, "error");
        }
      }
      void client.invalidateQueries({ queryKey: ["storage-files", currentPath] });
      storageUseChanged(client);
      clearTimer.current = setTimeout(() => {
        setEntries([]);
        setUploading(false);
      }, CLEAR_AFTER_MS);
    },
    [client, currentPath],
  );

  return { entries, uploading, setUploading, run };
}
