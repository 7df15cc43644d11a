// The batch enrichment and the batch validation of the page's selection: the state of each
// dialog and the steps of a run. The page owns them (and the one listener per kind), so a
// dialog hidden by Escape or an outside click keeps its run and its counters.

import { useQueryClient } from "@tanstack/react-query";
import { errorText } from "../../api/bridge";
import { enrichLeadsParallel, validateAddressesParallel } from "../../api/commands";
import type { BulkValidationResult } from "../../api/types";
import { useAppStore } from "../../store/appStore";
import type { BatchEventListener } from "./batchEvents";
import { useRunState } from "./runState";

export type EnrichStatus = "idle" | "confirming" | "enriching" | "validating" | "success" | "error";
export type ValidateStatus = "idle" | "confirming" | "validating" | "success" | "error";

export interface EnrichCounters {
  current: number;
  total: number;
  successful: number;
  failed: number;
}

export interface ValidateCounters {
  current: number;
  total: number;
  deliverable: number;
  undeliverable: number;
  suspect: number;
  failed: number;
}

export interface EnrichState {
  status: EnrichStatus;
  shown: boolean;
  error: string | null;
  alsoValidate: boolean;
  /** Whether the finished run went on to validate. */
  validated: boolean;
  counters: EnrichCounters;
}

export interface ValidateState {
  status: ValidateStatus;
  shown: boolean;
  error: string | null;
  counters: ValidateCounters;
}

const NO_ENRICH_COUNTS: EnrichCounters = { current: 0, total: 0, successful: 0, failed: 0 };
const NO_VALIDATE_COUNTS: ValidateCounters = { current: 0, total: 0, deliverable: 0, undeliverable: 0, suspect: 0, failed: 0 };
const ENRICH_IDLE: EnrichState = {
  status: "idle",
  shown: false,
  error: null,
  alsoValidate: false,
  validated: false,
  counters: NO_ENRICH_COUNTS,
};
const VALIDATE_IDLE: ValidateState = { status: "idle", shown: false, error: null, counters: NO_VALIDATE_COUNTS };

/** The tiles of a finished batch validation, counted over the items that succeeded. */
export function validationTiles(answer: BulkValidationResult): ValidateCounters {
  const items = answer.results ?? [];
  let deliverable = 0;
  let undeliverable = 0;
  let suspect = 0;
  if (items.length === 0) deliverable = answer.successful;
  for (const item of items) {
    if (!item.success) continue;
    if (item.status === "deliverable") deliverable += 1;
    else if (item.status === "undeliverable") undeliverable += 1;
    else suspect += 1;
  }
  return { current: answer.total, total: answer.total, deliverable, undeliverable, suspect, failed: answer.failed };
}

interface RunDeps {
  /** The selected ids in the order they were selected. */
  selection: () => string[];
  clearSelection: () => void;
}

export function useEnrichmentRun(enrichment: BatchEventListener, validation: BatchEventListener, deps: RunDeps) {
  const client = useQueryClient();
  const { state, setState, patch, running, close, hide, exclusive } = useRunState<EnrichState>(ENRICH_IDLE);

  const open = () => {
    if (running.current) return;
    setState((current) => ({ ...current, status: "confirming", shown: true, error: null, validated: false, counters: NO_ENRICH_COUNTS }));
  };

  const confirm = () =>
    exclusive(async () => {
      const ids = deps.selection();
      const alsoValidate = state.alsoValidate;
      const provider = useAppStore.getState().enrichmentProvider;
      patch({ status: "enriching", counters: { current: 0, total: ids.length, successful: 0, failed: 0 } });
      try {
        await enrichment.start();
        const answer = await enrichLeadsParallel(ids, provider);
        patch({ counters: { current: answer.total, total: answer.total, successful: answer.successful, failed: answer.failed } });
        void client.invalidateQueries({ queryKey: ["claimed-leads"] });
        void client.invalidateQueries({ queryKey: ["dashboard-stats"] });
        const validate = alsoValidate && answer.successful > 0;
        if (validate) {
          patch({ status: "validating" });
          await validation.start();
          await validateAddressesParallel(ids);
          void client.invalidateQueries({ queryKey: ["claimed-leads"] });
        }
        patch({ status: "success", validated: validate });
        deps.clearSelection();
      } catch (reason) {
        patch({ status: "error", error: errorText(reason) });
      } finally {
        enrichment.stop();
        validation.stop();
      }
    });

  return {
    state,
    open,
    close,
    hide,
    confirm: () => void confirm(),
    setAlsoValidate: (alsoValidate: boolean) => patch({ alsoValidate }),
  };
}

export function useValidationRun(validation: BatchEventListener, deps: RunDeps) {
  const client = useQueryClient();
  const { state, setState, patch, running, close, hide, exclusive } = useRunState<ValidateState>(VALIDATE_IDLE);

  const open = () => {
    if (!running.current) setState({ ...VALIDATE_IDLE, status: "confirming", shown: true });
  };

  const confirm = () =>
    exclusive(async () => {
      const ids = deps.selection();
      patch({ status: "validating", counters: { ...NO_VALIDATE_COUNTS, total: ids.length } });
      try {
        await validation.start();
        const answer = await validateAddressesParallel(ids);
        patch({ status: "success", counters: validationTiles(answer) });
        void client.invalidateQueries({ queryKey: ["claimed-leads"] });
        void client.invalidateQueries({ queryKey: ["dashboard-stats"] });
        deps.clearSelection();
      } catch (reason) {
        patch({ status: "error", error: errorText(reason) });
      } finally {
        validation.stop();
      }
    });

  return { state, open, close, hide, confirm: () => void confirm() };
}

export type EnrichmentRun = ReturnType<typeof useEnrichmentRun>;
export type ValidationRun = ReturnType<typeof useValidationRun>;
