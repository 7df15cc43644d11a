// The claim of the selected leads: batches of five ids, each awaited before the next, with
// progress. A failing batch stops the run. Whatever the outcome, only the leads that the
// native side answered as claimed join the claimed ids and leave the selection; the rest stay
// selected and the report names why they were not claimed.

import { useCallback, useRef, useState } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { claimLeads } from "../../api/commands";
import { errorText } from "../../api/bridge";
import type { DashboardStats, LeadId } from "../../api/types";
import { useAppStore } from "../../store/appStore";
import { claimRoom, ClaimReportBuilder, type ClaimReport } from "./claimReport";

export const CLAIM_BATCH_SIZE = 5;
export const DASHBOARD_STATS_KEY = ["dashboard-stats"] as const;

export type ClaimStatus = "idle" | "confirming" | "claiming" | "success" | "error";

export interface ClaimProgress {
  current: number;
  total: number;
}

export interface ClaimRunState {
  status: ClaimStatus;
  error: string | null;
  result: ClaimReport | null;
  progress: ClaimProgress;
}

const IDLE: ClaimRunState = { status: "idle", error: null, result: null, progress: { current: 0, total: 0 } };

export function useClaimRun() {
  const client = useQueryClient();
  const [state, setState] = useState<ClaimRunState>(IDLE);
  // The status as of now, for handlers that run before the next drawing.
  const running = useRef(false);

  const open = useCallback(() => {
    if (running.current) return;
    setState((previous) => ({ ...previous, status: "confirming", error: null, result: null }));
  }, []);

  const close = useCallback(() => {
    if (running.current) return;
    setState(IDLE);
  }, []);

  const start = useCallback(async () => {
    if (running.current) return;
    running.current = true;
    const store = useAppStore.getState();
    const ids: LeadId[] = [...store.selectedLeadIds];
    const total = ids.length;
    const stats = client.getQueryData<DashboardStats>(DASHBOARD_STATS_KEY);
    const report = new ClaimReportBuilder(total, new Set(store.claimedLeadIds), stats ? claimRoom(stats) : null);
    setState((previous) => ({ ...previous, status: "claiming", error: null, progress: { current: 0, total } }));

    const claimed: LeadId[] = [];
    for (let start = 0; start < total; start += CLAIM_BATCH_SIZE) {
      const batch = ids.slice(start, start + CLAIM_BATCH_SIZE);
      try {
        claimed.push(...report.answered(batch, (await claimLeads(batch)) ?? []));
      } catch (reason) {
        report.failedWith(errorText(reason), ids.slice(start));
        break;
      }
      const current = Math.min(start + CLAIM_BATCH_SIZE, total);
      setState((previous) => ({ ...previous, progress: { current, total } }));
    }
    running.current = false;

    const result = report.build();
    if (claimed.length > 0) {
      const now = useAppStore.getState();
      now.addClaimedLeadIds(claimed);
      const left = new Set(now.selectedLeadIds);
      for (const id of claimed) left.delete(id);
      now.selectAllLeads([...left]);
      void client.invalidateQueries({ queryKey: ["claimed-lead-ids"] });
      void client.invalidateQueries({ queryKey: ["claimed-leads"] });
      void client.invalidateQueries({ queryKey: DASHBOARD_STATS_KEY });
    }
    setState((previous) => ({
      ...previous,
      status: result.error ? "error" : "success",
      error: result.error,
      result,
    }));
  }, [client]);

  return { state, open, close, start, isClaiming: state.status === "claiming" };
}
