// "Enrich Lead" and "Validate Address" of the detail panel: one call each, the message shown
// in the card afterwards, and the plan-limit dialog for a rejection about a limit or quota.

import { useState } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { errorText } from "../../api/bridge";
import { enrichLead, validateAddress } from "../../api/commands";
import { useAppStore } from "../../store/appStore";

export type LimitKind = "enrichment" | "validation";

export interface PlanLimit {
  open: boolean;
  message: string;
  kind: LimitKind;
}

const NO_LIMIT: PlanLimit = { open: false, message: "", kind: "enrichment" };

/** Whether a rejection is about a plan limit rather than a fault. */
export function isLimitText(text: string): boolean {
  return text.includes("limit reached") || text.includes("quota");
}

/** An unsuccessful enrichment's message without the vendor's name. */
export function noMatchMessage(message: string | null | undefined): string {
  const cleaned = (message ?? "").replace(/in whitepages|from whitepages|whitepages/gi, "").trim();
  return cleaned || "No matching person found";
}

export function useSingleActions(claimedLeadId: string, refetchDetails: () => unknown) {
  const client = useQueryClient();
  const [enriching, setEnriching] = useState(false);
  const [validating, setValidating] = useState(false);
  const [enrichMessage, setEnrichMessage] = useState<string | null>(null);
  const [validateMessage, setValidateMessage] = useState<string | null>(null);
  const [limit, setLimit] = useState<PlanLimit>(NO_LIMIT);

  const refresh = () => {
    void refetchDetails();
    void client.invalidateQueries({ queryKey: ["claimed-leads"] });
  };

  const enrich = async () => {
    setEnriching(true);
    setEnrichMessage(null);
    try {
      const result = await enrichLead(claimedLeadId, useAppStore.getState().enrichmentProvider);
      if (!result.success) setEnrichMessage(noMatchMessage(result.message));
      refresh();
    } catch (reason) {
      const text = errorText(reason);
      if (isLimitText(text)) setLimit({ open: true, message: text, kind: "enrichment" });
      else setEnrichMessage("Enrichment failed. Please try again later.");
    } finally {
      setEnriching(false);
    }
  };

  const validate = async () => {
    setValidating(true);
    setValidateMessage(null);
    try {
      const result = await validateAddress(claimedLeadId);
      if (!result.success) setValidateMessage(result.message || "Validation failed");
      refresh();
    } catch (reason) {
      const text = errorText(reason);
      if (isLimitText(text)) setLimit({ open: true, message: text, kind: "validation" });
      else setValidateMessage(text || "Validation failed. Please try again later.");
    } finally {
      setValidating(false);
    }
  };

  return {
    enriching,
    validating,
    enrichMessage,
    validateMessage,
    limit,
    enrich: () => void enrich(),
    validate: () => void validate(),
    closeLimit: () => setLimit(NO_LIMIT),
  };
}

export type SingleActions = ReturnType<typeof useSingleActions>;
