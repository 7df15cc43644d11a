// The claimed-lead export dialog's state and steps: rules, presort preview and quota, the
// optional validation of addresses first, then the CSV to a chosen file or to cloud storage
// while "export:progress" is followed. The page owns the state, so the dialog's choices
// survive hiding it.

import { useEffect, useRef } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { storageUseChanged } from "../../lib/useStorageState";
import { errorText, listen, type Unlisten } from "../../api/bridge";
import {
  exportClaimedLeadsCloud,
  exportClaimedLeadsCloudWithPresort,
  exportClaimedLeadsCsv,
  exportClaimedLeadsWithPresort,
  getPresortQuota,
  previewPresort,
  validateAddress,
} from "../../api/commands";
import type {
  ClaimedLeadWithLead,
  CloudExportResult,
  CloudPresortExportResult,
  ExportProgress,
  ExportResult,
  ExportRule,
  MailClass,
  PresortExportResult,
  PresortPreview,
  PresortQuotaCheck,
} from "../../api/types";
import { saveFileDialog } from "../../lib/shellFiles";
import { exportFileName, leadsToValidateFirst, ruleIdsToSend } from "./exportPlan";
import { useRunState } from "./runState";

export type ExportStatus = "idle" | "confirming" | "exporting" | "success" | "error";
export type Destination = "local" | "cloud";

export type ExportOutcome =
  | { kind: "local"; result: ExportResult }
  | { kind: "cloud"; result: CloudExportResult }
  | { kind: "local-presort"; result: PresortExportResult }
  | { kind: "cloud-presort"; result: CloudPresortExportResult };

export interface FirstValidation {
  current: number;
  total: number;
  deliverable: number;
  undeliverable: number;
}

export interface ExportState {
  status: ExportStatus;
  shown: boolean;
  /** The selection's size when the dialog was opened. */
  leadCount: number;
  error: string | null;
  destination: Destination | null;
  validateFirst: boolean;
  /** Whether the validate-first step is running now. */
  validatingFirst: boolean;
  validation: FirstValidation;
  progress: ExportProgress;
  /** Whether an event with a total above 0 has come in this export. */
  progressShown: boolean;
  applyRules: boolean;
  selectedRules: ReadonlySet<string>;
  presort: boolean;
  mailClass: MailClass;
  excludeNonDeliverable: boolean;
  preview: PresortPreview | null;
  previewLoading: boolean;
  quota: PresortQuotaCheck | null;
  results: ExportOutcome | null;
}

const NO_VALIDATION: FirstValidation = { current: 0, total: 0, deliverable: 0, undeliverable: 0 };
const NO_PROGRESS: ExportProgress = { current: 0, total: 0, message: "", step: "" };

const INITIAL: ExportState = {
  status: "idle",
  shown: false,
  leadCount: 0,
  error: null,
  destination: null,
  validateFirst: false,
  validatingFirst: false,
  validation: NO_VALIDATION,
  progress: NO_PROGRESS,
  progressShown: false,
  applyRules: true,
  selectedRules: new Set(),
  presort: false,
  mailClass: "first-class",
  excludeNonDeliverable: true,
  preview: null,
  previewLoading: false,
  quota: null,
  results: null,
};

const CSV_FILTERS = [{ name: "CSV Files", extensions: ["csv"] }];
const SAVE_TITLE = "Save Claimed Leads Export";

const enabledIds = (rules: readonly ExportRule[]) => new Set(rules.filter((rule) => rule.enabled).map((rule) => rule.id));

export interface ExportDeps {
  /** The selection as a set; its identity changes with every change. */
  selection: ReadonlySet<string>;
  pageRows: readonly ClaimedLeadWithLead[];
  rules: readonly ExportRule[];
  clearSelection: () => void;
}

export function useExportRun(deps: ExportDeps) {
  const client = useQueryClient();
  const { state, setState, patch, running: busy, hide, exclusive } = useRunState<ExportState>(INITIAL);
  const latest = useRef(deps);
  latest.current = deps;
  const previewRun = useRef(0);

  // The selected rules follow every reload of the rule list.
  useEffect(() => {
    setState((current) => ({ ...current, selectedRules: enabledIds(deps.rules) }));
  }, [deps.rules]);

  const open = state.status !== "idle" && state.shown;
  const { presort, mailClass, excludeNonDeliverable } = state;
  useEffect(() => {
    if (!open) return;
    const run = ++previewRun.current;
    const ids = [...deps.selection];
    if (!presort || ids.length === 0) {
      patch({ preview: null, quota: null, previewLoading: false });
      return;
    }
    patch({ previewLoading: true });
    Promise.all([previewPresort(ids, { mailClass, excludeNonDeliverable }), getPresortQuota()]).then(
      ([preview, quota]) => {
        if (run === previewRun.current) patch({ preview, quota, previewLoading: false });
      },
      () => {
        if (run === previewRun.current) patch({ preview: null, quota: null, previewLoading: false });
      },
    );
  }, [open, presort, mailClass, excludeNonDeliverable, deps.selection]);

  const start = () => {
    if (busy.current) return;
    const { rules, selection } = latest.current;
    setState((current) => ({
      ...current,
      status: "confirming",
      shown: true,
      leadCount: selection.size,
      error: null,
      results: null,
      destination: null,
      validateFirst: false,
      validation: NO_VALIDATION,
      ...(rules.length > 0 ? { selectedRules: enabledIds(rules), applyRules: true } : {}),
    }));
  };

  const close = () => {
    if (busy.current) return;
    previewRun.current += 1;
    setState((current) => ({
      ...current,
      status: "idle",
      shown: false,
      error: null,
      results: null,
      destination: null,
      preview: null,
      quota: null,
      previewLoading: false,
      presort: false,
    }));
  };

  const validateFirst = async (ids: string[]) => {
    let deliverable = 0;
    let undeliverable = 0;
    patch({ validatingFirst: true, validation: { current: 0, total: ids.length, deliverable, undeliverable } });
    for (const [index, id] of ids.entries()) {
      try {
        if ((await validateAddress(id)).deliverable === true) deliverable += 1;
        else undeliverable += 1;
      } catch {
        undeliverable += 1;
      }
      patch({ validation: { current: index + 1, total: ids.length, deliverable, undeliverable } });
    }
    void client.invalidateQueries({ queryKey: ["claimed-leads"] });
    patch({ validatingFirst: false });
  };

  const follow = async (): Promise<Unlisten> => {
    try {
      return await listen("export:progress", (event) => {
        const progress = event.payload;
        setState((current) =>
          current.status === "exporting"
            ? { ...current, progress, progressShown: current.progressShown || progress.total > 0 }
            : current,
        );
      });
    } catch (reason) {
      console.error("Failed to listen to export progress:", reason);
      return () => undefined;
    }
  };

  const exportTo = async (destination: Destination, filePath: string | null) => {
    const choices = state;
    const { selection, pageRows, rules } = latest.current;
    const ids = [...selection];
    const ruleIds = ruleIdsToSend(rules, choices.selectedRules, choices.applyRules);
    const options = { mailClass: choices.mailClass, excludeNonDeliverable: choices.excludeNonDeliverable };
    patch({ status: "exporting", destination, progress: NO_PROGRESS, progressShown: false });
    const unlisten = await follow();
    try {
      if (choices.validateFirst) await validateFirst(leadsToValidateFirst(ids, pageRows));
      let results: ExportOutcome;
      if (destination === "local" && filePath !== null)
        results = choices.presort
          ? { kind: "local-presort", result: await exportClaimedLeadsWithPresort(ids, filePath, ruleIds, options) }
          : { kind: "local", result: await exportClaimedLeadsCsv(ids, filePath, ruleIds) };
      else
        results = choices.presort
          ? { kind: "cloud-presort", result: await exportClaimedLeadsCloudWithPresort(ids, ruleIds, options) }
          : { kind: "cloud", result: await exportClaimedLeadsCloud(ids, ruleIds) };
      void client.invalidateQueries({ queryKey: ["claimed-leads"] });
      void client.invalidateQueries({ queryKey: ["dashboard-stats"] });
      if (destination === "cloud") {
        void client.invalidateQueries({ queryKey: ["storage-files"] });
        storageUseChanged(client);
      }
      patch({ status: "success", results, progress: NO_PROGRESS, progressShown: false, validatingFirst: false });
      latest.current.clearSelection();
    } catch (reason) {
      patch({ status: "error", error: errorText(reason), progress: NO_PROGRESS, progressShown: false, validatingFirst: false });
    } finally {
      unlisten();
    }
  };

  const run = (destination: Destination) =>
    exclusive(async () => {
      let filePath: string | null = null;
      if (destination === "local") {
        try {
          filePath = await saveFileDialog(exportFileName(new Date()), CSV_FILTERS, SAVE_TITLE);
        } catch (reason) {
          patch({ status: "error", error: errorText(reason) });
          return;
        }
        if (!filePath) return;
      }
      await exportTo(destination, filePath);
    });

  const toggleRule = (id: string) =>
    setState((current) => {
      const next = new Set(current.selectedRules);
      if (!next.delete(id)) next.add(id);
      return { ...current, selectedRules: next };
    });

  return {
    state,
    open: start,
    close,
    hide,
    saveToComputer: () => void run("local"),
    saveToCloud: () => void run("cloud"),
    setValidateFirst: (validateFirst: boolean) => patch({ validateFirst }),
    setApplyRules: (applyRules: boolean) => patch({ applyRules }),
    toggleRule,
    selectAllRules: () => patch({ selectedRules: new Set(latest.current.rules.map((rule) => rule.id)) }),
    selectNoRules: () => patch({ selectedRules: new Set() }),
    setPresort: (presort: boolean) => patch({ presort }),
    setMailClass: (mailClass: MailClass) => patch({ mailClass }),
    setExcludeNonDeliverable: (excludeNonDeliverable: boolean) => patch({ excludeNonDeliverable }),
    /** A plain export to a file is running (the page's button then reads "Exporting..."). */
    plainLocalRunning: state.status === "exporting" && state.destination === "local" && !state.presort,
  };
}

export type ExportRun = ReturnType<typeof useExportRun>;
