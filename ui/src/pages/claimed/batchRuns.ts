// The batch enrichment and the batch validation of the page's selection: the state of each
// dialog and the steps of a run. The page owns them (and the one listener per kind), so a
// dialog hidden by Escape or an outside click keeps its run and its counters.

import { useQueryClient } from "@tanstack/react-query";
import { errorText } from "../../api/bridge";
import { enrichLeadsParallel, validateAddressesParallel } from "../../api/commands";
import type { BulkEnrichmentResult, BulkValidationResult } from "../../api/types";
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
  notFound: number;
  skipped: number;
}

export interface ValidateCounters {
  current: number;
  total: number;
  deliverable: number;
  undeliverable: number;
  suspect: number;
  failed: number;
  skipped: number;
}

/** Why leads of a finished batch fell short: each reason once, with how many it concerns. */
export interface Reason {
  text: string;
  count: number;
}

export interface EnrichState {
  status: EnrichStatus;
  shown: boolean;
  error: string | null;
  alsoValidate: boolean;
  /** Whether the finished run went on to validate. */
  validated: boolean;
  counters: EnrichCounters;
  reasons: Reason[];
  /** The tiles and reasons of the validation step, once it answered. */
  validation: { counters: ValidateCounters; reasons: Reason[] } | null;
}

export interface ValidateState {
  status: ValidateStatus;
  shown: boolean;
  error: string | null;
  counters: ValidateCounters;
  reasons: Reason[];
}

const NO_ENRICH_COUNTS: EnrichCounters = { current: 0, total: 0, successful: 0, failed: 0, notFound: 0, skipped: 0 };
const NO_VALIDATE_COUNTS: ValidateCounters = { current: 0, total: 0, deliverable: 0, undeliverable: 0, suspect: 0, failed: 0, skipped: 0 };
const ENRICH_IDLE: EnrichState = {
  status: "idle",
  shown: false,
  error: null,
  alsoValidate: false,
  validated: false,
  counters: NO_ENRICH_COUNTS,
  reasons: [],
  validation: null,
};
const VALIDATE_IDLE: ValidateState = { status: "idle", shown: false, error: null, counters: NO_VALIDATE_COUNTS, reasons: [] };

/** The messages of the items, each once in order of first appearance, with their counts. */
export function reasonsOf(items: { message?: string | null }[]): Reason[] {
  const counts = new Map<string, number>();
  for (const item of items) {
    const text = item.message?.trim();
    if (text) counts.set(text, (counts.get(text) ?? 0) + 1);
  }
  return [...counts].map(([text, count]) => ({ text, count }));
}

/**
 * The tiles of a finished batch validation: the validated items by status, the skipped ones
 * (not enriched, no street, over the limit) and the failed rest, adding up to the total.
 */
export function validationTiles(answer: BulkValidationResult): ValidateCounters {
  const items = answer.results ?? [];
  let deliverable = 0;
  let undeliverable = 0;
  let suspect = 0;
  let skipped = 0;
  if (items.length === 0) deliverable = answer.successful;
  for (const item of items) {
    if (!item.success) {
      if (item.status === "skipped") skipped += 1;
      continue;
    }
    if (item.status === "deliverable") deliverable += 1;
    else if (item.status === "undeliverable") undeliverable += 1;
    else suspect += 1;
  }
  const failed = items.length === 0 ? answer.failed : answer.failed - skipped;
  return { current: answer.total, total: answer.total, deliverable, undeliverable, suspect, failed, skipped };
}

/** The tiles of a finished batch enrichment; an answer without the batch's counts has none of them. */
export function enrichmentTiles(answer: BulkEnrichmentResult): EnrichCounters {
  return {
    current: answer.total,
    total: answer.total,
    successful: answer.successful,
    failed: answer.failed,
    notFound: answer.not_found ?? 0,
    skipped: answer.skipped ?? 0,
  };
}

/** Why items did not validate: only the items that fell short. */
const validationReasons = (answer: BulkValidationResult) => reasonsOf((answer.results ?? []).filter((item) => !item.success));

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
    setState((current) => ({
      ...current,
      status: "confirming",
      shown: true,
      error: null,
      validated: false,
      counters: NO_ENRICH_COUNTS,
      reasons: [],
      validation: null,
    }));
  };

  const confirm = () =>
    exclusive(async () => {
      const ids = deps.selection();
      const alsoValidate = state.alsoValidate;
      const provider = useAppStore.getState().enrichmentProvider;
      patch({ status: "enriching", counters: { ...NO_ENRICH_COUNTS, total: ids.length } });
      try {
        await enrichment.start();
        const answer = await enrichLeadsParallel(ids, provider);
        patch({ counters: enrichmentTiles(answer), reasons: reasonsOf(answer.results ?? []) });
        void client.invalidateQueries({ queryKey: ["claimed-leads"] });
        void client.invalidateQueries({ queryKey: ["dashboard-stats"] });
        const validate = alsoValidate && answer.successful > 0;
        if (validate) {
          patch({ status: "validating" });
          await validation.start();
          const checked = await validateAddressesParallel(ids);
          patch({ validation: { counters: validationTiles(checked), reasons: validationReasons(checked) } });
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
        patch({ status: "success", counters: validationTiles(answer), reasons: validationReasons(answer) });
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
