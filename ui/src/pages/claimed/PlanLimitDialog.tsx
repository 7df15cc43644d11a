// Shown when a single enrichment or validation is refused for the plan's limits.

import { useId } from "react";
import { TriangleAlert } from "lucide-react";
import { Button } from "../../components/Button";
import { Modal } from "../../components/Dialog";
import type { PlanLimit } from "./singleActions";

export function PlanLimitDialog({ limit, onClose }: { limit: PlanLimit; onClose: () => void }) {
  const titleId = useId();
  const descriptionId = useId();
  const enrichment = limit.kind === "enrichment";
  return (
    <Modal open={limit.open} onClose={onClose} labelledBy={titleId} describedBy={descriptionId}>
      <h2 id={titleId} className="flex items-center gap-2 text-lg font-semibold text-orange-600 dark:text-orange-400">
        <TriangleAlert className="h-5 w-5" aria-hidden />
        {enrichment ? "Enrichment Limit Reached" : "Validation Limit Reached"}
      </h2>
      <p id={descriptionId} className="mt-1.5 text-sm text-muted-foreground">
        {limit.message}
      </p>
      <div className="mt-4 text-sm">
        <p>{enrichment ? "To enrich more leads, you can:" : "To validate more leads, you can:"}</p>
        <ul className="mt-2 list-disc space-y-1 pl-5 text-muted-foreground">
          <li>Wait for your daily limit to reset at midnight UTC</li>
          <li>Upgrade your subscription plan for higher limits</li>
        </ul>
      </div>
      <div className="mt-6 flex justify-end">
        <Button onClick={onClose}>Close</Button>
      </div>
    </Modal>
  );
}
