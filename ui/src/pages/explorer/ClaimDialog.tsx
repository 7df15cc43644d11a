// Confirms the claim of the selected leads with the claims still allowed today and this month,
// shows its progress and then what happened: how many were claimed, and which were not and
// why. While the claim runs nothing closes it.

import { useId } from "react";
import { useQuery } from "@tanstack/react-query";
import { CircleAlert, CircleCheck, SquareCheckBig, TriangleAlert } from "lucide-react";
import { getDashboardStats } from "../../api/commands";
import { errorText } from "../../api/bridge";
import { Button } from "../../components/Button";
import { Modal } from "../../components/Dialog";
import { countOf, formatCount } from "../../lib/format";
import { claimableNow, claimRoom, claimSummary, type ClaimReport } from "./claimReport";
import { DASHBOARD_STATS_KEY, type ClaimProgress, type ClaimStatus } from "./useClaimRun";

export function claimPercent({ current, total }: ClaimProgress): number {
  return total === 0 ? 0 : Math.round((current / total) * 100);
}

const roomText = (left: number | null, limit: number | null | undefined) =>
  left === null ? "unlimited" : `${formatCount(left)} of ${formatCount(limit)}`;

/** The claims still allowed, read fresh each time the confirmation opens. */
function ClaimRoomNote({ selectedCount }: { selectedCount: number }) {
  const stats = useQuery({ queryKey: DASHBOARD_STATS_KEY, queryFn: getDashboardStats, staleTime: 0, retry: false });
  if (stats.isPending) return <p className="mt-3 text-xs text-muted-foreground">Reading your claim limits...</p>;
  if (stats.isError)
    return (
      <p role="alert" className="mt-3 text-xs text-red-600 dark:text-red-400">
        Claim limits could not be read: {errorText(stats.error)}
      </p>
    );
  const room = claimRoom(stats.data);
  const now = claimableNow(room);
  return (
    <div className="mt-3 rounded-lg border border-border bg-muted/50 px-3 py-2 text-left text-xs" aria-label="Claims left">
      <p>
        Left today: <span className="font-semibold">{roomText(room.today, stats.data.daily_limit)}</span>
      </p>
      <p>
        Left this month: <span className="font-semibold">{roomText(room.thisMonth, stats.data.monthly_limit)}</span>
      </p>
      {now !== null && now < selectedCount && (
        <p className="mt-1 font-medium text-amber-700 dark:text-amber-400">
          Only {formatCount(now)} of the {countOf(selectedCount, "selected lead")} can be claimed now.
        </p>
      )}
    </div>
  );
}

function Outcome({ report, error, titleId }: { report: ClaimReport; error: string | null; titleId: string }) {
  const all = report.claimed.length === report.total;
  const none = report.claimed.length === 0;
  const Icon = all ? CircleCheck : none && error ? CircleAlert : TriangleAlert;
  const colour = all ? "text-green-600" : none && error ? "text-red-600" : "text-amber-600";
  const heading = all ? "Leads Claimed!" : none ? (error ? "Claim Failed" : "No Leads Claimed") : "Some Leads Not Claimed";
  return (
    <>
      <Icon className={`mx-auto mb-4 h-12 w-12 ${colour}`} aria-hidden />
      <h2 id={titleId} className="text-lg font-semibold">
        {heading}
      </h2>
      {all ? (
        <p className="mt-1 text-sm">Successfully claimed {countOf(report.claimed.length, "lead")}</p>
      ) : (
        <p className="mt-1 text-sm" data-testid="claim-summary">
          {claimSummary(report)}
        </p>
      )}
      {error && <p className="mt-2 text-sm break-words text-red-600 dark:text-red-400">{error}</p>}
      {!none && (
        <p className="mt-2 text-sm text-muted-foreground">View and export your claimed leads from the Claimed Leads page.</p>
      )}
      {!all && !none && <p className="mt-1 text-xs text-muted-foreground">The leads not claimed stay selected.</p>}
    </>
  );
}

export function ClaimDialog({
  selectedCount,
  status,
  error,
  result,
  progress,
  onConfirm,
  onClose,
}: {
  selectedCount: number;
  status: ClaimStatus;
  error: string | null;
  result: ClaimReport | null;
  progress: ClaimProgress;
  onConfirm: () => void;
  onClose: () => void;
}) {
  const titleId = useId();
  const claiming = status === "claiming";
  const close = () => {
    if (!claiming) onClose();
  };
  const percent = claimPercent(progress);

  return (
    <Modal
      open={status !== "idle"}
      onClose={close}
      labelledBy={titleId}
      closeButton={!claiming}
      className="max-w-sm text-center"
    >
      {status === "confirming" && (
        <>
          <div className="mx-auto mb-4 flex h-12 w-12 items-center justify-center rounded-full bg-blue-100 text-blue-600 dark:bg-blue-900/40 dark:text-blue-300">
            <SquareCheckBig className="h-6 w-6" aria-hidden />
          </div>
          <h2 id={titleId} className="text-lg font-semibold">
            Claim Leads
          </h2>
          <p className="mt-1 text-sm text-muted-foreground">{countOf(selectedCount, "lead")} selected</p>
          <p className="mt-4 text-sm">
            Are you sure you want to claim {selectedCount === 1 ? "this lead" : `these ${formatCount(selectedCount)} leads`}?
            Once claimed, {selectedCount === 1 ? "it" : "these leads"} will be marked as yours and counted against your
            monthly limit. You can export them later from the Claimed Leads view.
          </p>
          <ClaimRoomNote selectedCount={selectedCount} />
          <div className="mt-6 flex justify-end gap-2">
            <Button variant="outline" onClick={close}>
              Cancel
            </Button>
            <Button variant="success" onClick={onConfirm}>
              <SquareCheckBig className="h-4 w-4" aria-hidden />
              Claim Leads
            </Button>
          </div>
        </>
      )}
      {claiming && (
        <div className="py-4">
          <SquareCheckBig className="mx-auto mb-4 h-12 w-12 text-blue-600" aria-hidden />
          <h2 id={titleId} className="text-lg font-semibold">
            Claiming Leads
          </h2>
          <p className="mt-1 text-sm text-muted-foreground">
            {`${formatCount(progress.current)} of ${formatCount(progress.total)} leads claimed`}
          </p>
          <div
            role="progressbar"
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={percent}
            className="mt-4 h-2 w-full overflow-hidden rounded-full bg-muted"
          >
            <div className="h-full rounded-full bg-blue-600 transition-all duration-300" style={{ width: `${percent}%` }} />
          </div>
          <p className="mt-2 text-sm font-medium">{percent}%</p>
        </div>
      )}
      {(status === "success" || status === "error") && result && (
        <div className="py-2">
          <Outcome report={result} error={error} titleId={titleId} />
          <div className="mt-6 flex justify-center gap-2">
            {status === "error" ? (
              <>
                <Button variant="outline" onClick={close}>
                  Close
                </Button>
                <Button onClick={onConfirm} disabled={selectedCount === 0}>
                  Try Again
                </Button>
              </>
            ) : (
              // Focused, so that Enter presses it.
              <Button autoFocus onClick={close}>
                Done
              </Button>
            )}
          </div>
        </div>
      )}
    </Modal>
  );
}
