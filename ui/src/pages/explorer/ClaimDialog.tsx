// Confirms the claim of the selected leads, shows its progress and then its outcome. While the
// claim runs nothing closes it.

import { useId } from "react";
import { CircleAlert, CircleCheck, SquareCheckBig } from "lucide-react";
import { Button } from "../../components/Button";
import { Modal } from "../../components/Dialog";
import { formatCount } from "../../lib/format";
import type { ClaimProgress, ClaimStatus } from "./useClaimRun";

export function claimPercent({ current, total }: ClaimProgress): number {
  return total === 0 ? 0 : Math.round((current / total) * 100);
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
  result: number | null;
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
          <p className="mt-1 text-sm text-muted-foreground">{formatCount(selectedCount)} leads selected</p>
          <p className="mt-4 text-sm">
            Are you sure you want to claim these {formatCount(selectedCount)} leads? Once claimed, these leads will be
            marked as yours and counted against your monthly limit. You can export them later from the Claimed Leads
            view.
          </p>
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
            {progress.current} of {progress.total} leads claimed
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
      {status === "success" && result !== null && (
        <div className="py-2">
          <CircleCheck className="mx-auto mb-4 h-12 w-12 text-green-600" aria-hidden />
          <h2 id={titleId} className="text-lg font-semibold">
            Leads Claimed!
          </h2>
          <p className="mt-1 text-sm">Successfully claimed {formatCount(result)} leads</p>
          <p className="mt-2 text-sm text-muted-foreground">
            View and export your claimed leads from the Claimed Leads page.
          </p>
          <div className="mt-6 flex justify-center">
            <Button onClick={close}>Done</Button>
          </div>
        </div>
      )}
      {status === "error" && (
        <div className="py-2">
          <CircleAlert className="mx-auto mb-4 h-12 w-12 text-red-600" aria-hidden />
          <h2 id={titleId} className="text-lg font-semibold">
            Claim Failed
          </h2>
          <p className="mt-2 text-sm text-red-600">{error}</p>
          <div className="mt-6 flex justify-end gap-2">
            <Button variant="outline" onClick={close}>
              Close
            </Button>
            <Button onClick={onConfirm}>Try Again</Button>
          </div>
        </div>
      )}
    </Modal>
  );
}
