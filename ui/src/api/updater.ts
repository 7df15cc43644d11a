// The shell's self-updater, process restart and version request. The download reports its
// progress as events under a name the page chooses; the page listens to it for the download's
// length of time only.

import { invoke, listen, type Unlisten } from "./bridge";

/** An update the feed offers; `rid` is the shell's handle for downloading it. */
export interface UpdateInfo {
  rid: number;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
}

export type DownloadEvent =
  | { event: "Started"; data: { contentLength: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

export const DOWNLOAD_EVENT = "updater:download";

/** The newer update of the feed, or null when it has none. */
export const checkForUpdate = () => invoke<UpdateInfo | null>("plugin:updater|check");

/** Downloads, verifies and installs the update; `onEvent` sees its progress meanwhile. */
export async function downloadAndInstall(update: UpdateInfo, onEvent: (event: DownloadEvent) => void): Promise<void> {
  const unlisten: Unlisten = await listen(DOWNLOAD_EVENT, (event) => onEvent(event.payload));
  try {
    await invoke<null>("plugin:updater|download_and_install", { rid: update.rid, onEvent: DOWNLOAD_EVENT });
  } finally {
    unlisten();
  }
}

export const restartApp = () => invoke<null>("plugin:process|restart");

export const getAppVersion = () => invoke<string>("plugin:app|version");
