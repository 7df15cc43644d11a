// The gender-prediction card: how many names the local database holds, the sync from the
// application database, and for admins and developers the upload of a name-list CSV with the
// import's progress.

import { Database, FolderOpen, RefreshCw, Upload } from "lucide-react";
import { useEffect, useState } from "react";
import { invoke, listen } from "../../../api/bridge";
import { devUploadGenderCsv, getGenderDbStatus, syncGenderData } from "../../../api/commands";
import { Button } from "../../../components/Button";
import { Spinner } from "../../../components/Spinner";
import { formatCount } from "../../../lib/format";
import { MessageLine, SettingRow, SettingsCard, useFormMessage } from "../SettingsCard";

export const DEFAULT_DATASET = "wgnd_2_0_name-gender-code.csv";

/** The shell's open dialog for one CSV file; null when cancelled. */
async function pickCsvFile(): Promise<string | null> {
  const picked = await invoke<string | string[] | null>("plugin:dialog|open", {
    options: { multiple: false, filters: [{ name: "CSV", extensions: ["csv"] }] },
  });
  return Array.isArray(picked) ? (picked[0] ?? null) : picked;
}

function statusText(count: number | null): string {
  if (count === null) return "Checking...";
  return count === 0 ? "Not initialized" : `${formatCount(count)} records cached`;
}

export function GenderDatasetCard({ showDeveloperTools }: { showDeveloperTools: boolean }) {
  const [count, setCount] = useState<number | null>(null);
  const { message, setMessage, running, run } = useFormMessage();
  const [csvPath, setCsvPath] = useState(DEFAULT_DATASET);

  const readStatus = async () => {
    try {
      setCount(await getGenderDbStatus());
    } catch (error) {
      console.error("Failed to get gender DB status:", error);
    }
  };

  useEffect(() => {
    void readStatus();
    let stop: (() => void) | undefined;
    let gone = false;
    void listen("gender:upload-progress", (event) =>
      setMessage({ kind: "info", text: `Uploading... ${formatCount(event.payload)} records processed` }),
    ).then(
      (unlisten) => (gone ? unlisten() : (stop = unlisten)),
      () => {},
    );
    return () => {
      gone = true;
      stop?.();
    };
  }, []);

  const sync = async () => {
    setMessage({ kind: "info", text: "Syncing gender data from remote..." });
    const synced = await run(
      "sync",
      async () => `Successfully synced ${formatCount(await syncGenderData())} name mappings!`,
      (error) => `Sync failed: ${error}`,
    );
    if (synced) await readStatus();
  };

  const choose = async () => {
    try {
      const path = await pickCsvFile();
      if (path) setCsvPath(path);
    } catch (error) {
      console.error("Failed to open file dialog:", error);
    }
  };

  const upload = async () => {
    setMessage({ kind: "info", text: "Starting upload and normalization..." });
    const uploaded = await run("upload", () => devUploadGenderCsv(csvPath), (error) => `Upload failed: ${error}`);
    if (uploaded) await readStatus();
  };
  const syncing = running === "sync";
  const uploading = running === "upload";

  return (
    <SettingsCard
      title="Gender Prediction"
      subtitle="Predict defendant gender based on first name for improved marketing targeting."
    >
      <SettingRow label="Local Database Status" description={statusText(count)}>
        <Button variant="outline" disabled={syncing} onClick={() => void sync()}>
          {syncing ? <Spinner className="h-4 w-4" /> : <RefreshCw className="h-4 w-4" aria-hidden />}
          {count === 0 ? "Initial Import" : "Update Cache"}
        </Button>
      </SettingRow>
      <MessageLine message={message} />
      {showDeveloperTools && (
        <div className="space-y-3 border-t border-border pt-4">
          <p className="flex items-center gap-2 text-sm font-semibold">
            <Database className="h-4 w-4" aria-hidden /> Developer Tools
          </p>
          <label htmlFor="gender-csv" className="block text-sm font-medium">
            Dataset CSV File
          </label>
          <div className="flex gap-2">
            <input
              id="gender-csv"
              readOnly
              className="input cursor-pointer"
              placeholder="Select wgnd_2_0_name-gender-code.csv"
              value={csvPath}
              onClick={() => void choose()}
            />
            <Button variant="outline" title="Select File" aria-label="Select File" onClick={() => void choose()}>
              <FolderOpen className="h-4 w-4" aria-hidden />
            </Button>
          </div>
          <Button disabled={uploading || csvPath === ""} onClick={() => void upload()}>
            {uploading ? <Spinner className="h-4 w-4" /> : <Upload className="h-4 w-4" aria-hidden />}
            Upload to Turso
          </Button>
          <p className="text-xs text-muted-foreground">
            This will parse the CSV, normalize it, and upload it to the remote Turso database. This only needs to be done
            once per dataset update.
          </p>
        </div>
      )}
    </SettingsCard>
  );
}
