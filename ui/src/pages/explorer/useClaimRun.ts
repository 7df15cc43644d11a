// The claim of the selected leads: batches of five ids, each awaited before the next, with
// progress. On success the claimed ids join the store, the selection empties and the claimed
// leads' cached lists are marked stale; on a failure nothing changes here, so a new run sends
// the whole selection again.

import { useCallback, useRef, useState } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { claimLeads } from "../../api/commands";
import { errorText } from "../../api/bridge";
import type { LeadId } from "../../api/types";
import { useAppStore } from "../../store/appStore";

export const CLAIM_BATCH_SIZE = 5;

export type ClaimStatus = "idle" | "confirming" | "claiming" | "success" | "error";

export interface ClaimProgress {
  current: number;
  total: number;
}

export interface ClaimRunState {
  status: ClaimStatus;
  error: string | null;
  result: number | null;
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
    const ids: LeadId[] = [...useAppStore.getState().selectedLeadIds];
    const total = ids.length;
    setState((previous) => ({ ...previous, status: "claiming", error: null, progress: { current: 0, total } }));
    const claimed: LeadId[] = [];
    try {
      for (let start = 0; start < total; start += CLAIM_BATCH_SIZE) {
        const batch = ids.slice(start, start + CLAIM_BATCH_SIZE);
        await claimLeads(batch);
        claimed.push(...batch);
        const current = Math.min(start + CLAIM_BATCH_SIZE, total);
        setState((previous) => ({ ...previous, progress: { current, total } }));
      }
    } catch (reason) {
      running.current = false;
      setState((previous) => ({ ...previous, status: "error", error: errorText(reason) }));
      return;
    }
    running.current = false;
    const store = useAppStore.getState();
    store.addClaimedLeadIds(claimed);
    store.clearSelection();
    setState((previous) => ({ ...previous, status: "success", result: claimed.length }));
    void client.invalidateQueries({ queryKey: ["claimed-lead-ids"] });
    void client.invalidateQueries({ queryKey: ["claimed-leads"] });
    void client.invalidateQueries({ queryKey: ["dashboard-stats"] });
  }, [client]);

  return { state, open, close, start, isClaiming: state.status === "claiming" };
}
