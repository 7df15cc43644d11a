// The About tab's own update check, download, install and restart. Its state lives as long as
// the tab; it leaves the store's update state (the banner's) alone.

import { Download, RefreshCw, RotateCcw } from "lucide-react";
import { useEffect, useRef, useState, type ReactNode } from "react";
import { errorText } from "../../../api/bridge";
import { checkForUpdate, downloadAndInstall, restartApp, type UpdateInfo } from "../../../api/updater";
import { Button } from "../../../components/Button";
import { Spinner } from "../../../components/Spinner";
import { cn } from "../../../lib/cn";
import { openUrl } from "../../../lib/openUrl";
import { useAppStore } from "../../../store/appStore";
import {
  canSelfUpdate,
  downloadPercent,
  downloadProgressText,
  manualInstallCommand,
  manualUpdateNotice,
  packageDownload,
  releasePageUrl,
} from "./installation";

const BOX_LOOK = {
  blue: "border-blue-200 bg-blue-50 dark:border-blue-900 dark:bg-blue-950/40",
  green: "border-green-200 bg-green-50 dark:border-green-900 dark:bg-green-950/40",
} as const;

function StateBox({ label, colour, children }: { label: string; colour: keyof typeof BOX_LOOK; children: ReactNode }) {
  return (
    <div role="region" aria-label={label} className={cn("space-y-3 rounded-lg border p-4", BOX_LOOK[colour])}>
      {children}
    </div>
  );
}

type UpdateState = "idle" | "checking" | "available" | "upToDate" | "downloading" | "ready";

const failureText = (error: unknown, fallback: string) => errorText(error) || fallback;

function ManualUpdate({ installationType, version }: { installationType: string; version: string }) {
  const download = packageDownload(installationType, version);
  const command = manualInstallCommand(installationType);
  return (
    <div className="space-y-3">
      <p className="text-sm text-amber-700 dark:text-amber-400">{manualUpdateNotice(installationType)}</p>
      <div className="flex flex-wrap gap-2">
        <Button variant="outline" onClick={() => void openUrl(releasePageUrl(version))}>
          View Release
        </Button>
        {download && (
          <Button variant="outline" onClick={() => void openUrl(download.url)}>
            {download.label}
          </Button>
        )}
      </div>
      {command && (
        <p className="text-sm text-muted-foreground">
          After downloading, install with: <code className="font-mono">{command}</code>
        </p>
      )}
    </div>
  );
}

export function UpdatePanel({ installationType }: { installationType: string }) {
  const [state, setState] = useState<UpdateState>("idle");
  const [error, setError] = useState<string | null>(null);
  const [update, setUpdate] = useState<UpdateInfo | null>(null);
  const [received, setReceived] = useState(0);
  const [total, setTotal] = useState<number | null>(null);

  const check = async () => {
    setError(null);
    setState("checking");
    try {
      const found = await checkForUpdate();
      setUpdate(found);
      setState(found ? "available" : "upToDate");
    } catch (reason) {
      console.error("Update check failed:", reason);
      setError(failureText(reason, "Failed to check for updates"));
      setState("idle");
    }
  };

  // Opened for an update the background check found ("Update Now"): it is fetched at once, so
  // the panel offers it without another press.
  const asked = useRef(false);
  useEffect(() => {
    if (asked.current || !useAppStore.getState().updateAvailable) return;
    asked.current = true;
    void check();
  }, []);

  const install = async (found: UpdateInfo) => {
    setError(null);
    setReceived(0);
    setTotal(null);
    setState("downloading");
    try {
      await downloadAndInstall(found, (event) => {
        if (event.event === "Started") setTotal(event.data.contentLength ?? null);
        else if (event.event === "Progress") setReceived((n) => n + event.data.chunkLength);
        else setState("ready");
      });
      setState("ready");
    } catch (reason) {
      console.error("Download failed:", reason);
      setError(failureText(reason, "Failed to download update"));
      setState("available");
    }
  };

  const restart = async () => {
    try {
      await restartApp();
    } catch (reason) {
      console.error("Restart failed:", reason);
      setError(failureText(reason, "Failed to restart"));
    }
  };

  const checking = state === "checking";
  return (
    <div className="space-y-3">
      {state !== "downloading" && state !== "ready" && (
        <Button variant="outline" onClick={() => void check()} disabled={checking}>
          <RefreshCw className={cn("h-4 w-4", checking && "animate-spin")} aria-hidden />
          {checking ? "Checking..." : "Check for Updates"}
        </Button>
      )}

      {state === "upToDate" && (
        <p role="status" className="text-sm text-green-700 dark:text-green-400">
          ✓ You're running the latest version
        </p>
      )}

      {state === "available" && update && (
        <StateBox label="Update available" colour="blue">
          <p className="font-medium text-blue-900 dark:text-blue-200">Update Available: v{update.version}</p>
          {update.body && <p className="text-sm whitespace-pre-line text-blue-800 dark:text-blue-300">{update.body}</p>}
          {canSelfUpdate(installationType) ? (
            <Button onClick={() => void install(update)}>
              <Download className="h-4 w-4" aria-hidden />
              Download &amp; Install
            </Button>
          ) : (
            <ManualUpdate installationType={installationType} version={update.version} />
          )}
        </StateBox>
      )}

      {state === "downloading" && (
        <StateBox label="Downloading update" colour="blue">
          <p className="flex items-center gap-2 text-sm font-medium">
            <Spinner className="h-4 w-4" />
            Downloading update...
          </p>
          <div
            role="progressbar"
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={Math.round(downloadPercent(received, total))}
            className="h-2 overflow-hidden rounded-full bg-blue-100 dark:bg-blue-900/60"
          >
            <div className="h-full bg-blue-600" style={{ width: `${downloadPercent(received, total)}%` }} />
          </div>
          <p className="text-sm text-muted-foreground">{downloadProgressText(received, total)}</p>
        </StateBox>
      )}

      {state === "ready" && (
        <StateBox label="Update ready" colour="green">
          <p className="font-medium text-green-900 dark:text-green-200">Update ready to install</p>
          <p className="text-sm text-green-800 dark:text-green-300">Restart the application to complete the update.</p>
          <Button variant="success" onClick={() => void restart()}>
            <RotateCcw className="h-4 w-4" aria-hidden />
            Restart Now
          </Button>
        </StateBox>
      )}

      {error && (
        <p role="alert" className="text-sm text-red-600 dark:text-red-400">
          ✗ {error}
        </p>
      )}
    </div>
  );
}
