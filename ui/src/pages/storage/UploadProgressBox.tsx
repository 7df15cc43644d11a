// How far the running uploads are: done of total, failures, the file on its way and the state
// of each file.

import { Spinner } from "../../components/Spinner";
import type { UploadEntry, UploadProgress } from "./useUploads";

const STATE_LOOK: Record<UploadProgress, { label: string; className: string }> = {
  pending: { label: "Waiting", className: "text-muted-foreground" },
  uploading: { label: "Uploading", className: "text-primary" },
  done: { label: "Done", className: "text-green-600" },
  error: { label: "Failed", className: "text-red-600" },
};

export function UploadProgressBox({ entries }: { entries: UploadEntry[] }) {
  const done = entries.filter((e) => e.progress === "done").length;
  const failed = entries.filter((e) => e.progress === "error").length;
  const current = entries.find((e) => e.progress === "uploading");
  return (
    <section aria-label="Uploads" className="card space-y-2 p-4">
      <div className="flex items-center gap-2 text-sm">
        <Spinner className="h-4 w-4" />
        <span>{`Uploading ${done} of ${entries.length} files`}</span>
        {failed > 0 && <span className="text-red-600">{`${failed} failed`}</span>}
      </div>
      <div className="h-2 w-full overflow-hidden rounded-full bg-muted" role="presentation">
        <div
          data-testid="upload-bar-fill"
          className="h-full rounded-full bg-primary transition-all"
          style={{ width: `${(done / entries.length) * 100}%` }}
        />
      </div>
      {current && <p className="text-xs text-muted-foreground">{`Currently uploading: ${current.name}`}</p>}
      <ul aria-label="Upload states" className="max-h-40 space-y-1 overflow-y-auto text-xs">
        {entries.map((entry, i) => (
          <li key={i} className="flex items-center justify-between gap-2">
            <span className="truncate">{entry.name}</span>
            <span className={STATE_LOOK[entry.progress].className}>{STATE_LOOK[entry.progress].label}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}
