// The editor's own copy of the tenant's export rules and every change to it. A failure is kept
// as text for the banner; the next reading of the list clears it, except the reading that
// follows a refused move, which restores the stored order and leaves the move's failure shown.

import { useCallback, useEffect, useState } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { errorText } from "../../../api/bridge";
import { createExportRule, deleteExportRule, getExportRules, reorderExportRules, toggleExportRule, updateExportRule } from "../../../api/commands";
import type { ExportRule, ExportRuleInput } from "../../../api/types";

export function duplicateOf(rule: ExportRule): ExportRuleInput {
  return {
    name: `${rule.name} (Copy)`,
    description: rule.description,
    target_column: rule.target_column,
    conditions: rule.conditions,
    action: rule.action,
    fallback: rule.fallback,
    enabled: rule.enabled,
  };
}

export function useRuleList() {
  const [rules, setRules] = useState<ExportRule[]>([]);
  const [loading, setLoading] = useState(true);
  const [failure, setFailure] = useState<string | null>(null);
  const client = useQueryClient();
  // The export dialog reads the rules from the cache: every stored change marks them stale.
  const changed = () => void client.invalidateQueries({ queryKey: ["export-rules"] });

  const read = useCallback(async (keepFailure = false) => {
    setLoading(true);
    if (!keepFailure) setFailure(null);
    try {
      setRules(await getExportRules());
    } catch (error) {
      setFailure(errorText(error));
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void read();
  }, [read]);

  /** Runs a change; its failure goes to the banner. Whether it succeeded. */
  const attempt = async (change: () => Promise<unknown>) => {
    try {
      await change();
      changed();
      return true;
    } catch (error) {
      setFailure(errorText(error));
      return false;
    }
  };

  const move = (index: number, by: -1 | 1) => {
    const to = index + by;
    if (to < 0 || to >= rules.length) return;
    const next = [...rules];
    const [moved] = next.splice(index, 1);
    next.splice(to, 0, moved);
    setRules(next);
    void attempt(() => reorderExportRules(next.map((rule) => rule.id))).then((done) => {
      if (!done) void read(true);
    });
  };

  const toggle = (rule: ExportRule) =>
    attempt(async () => {
      const changed = await toggleExportRule(rule.id, !rule.enabled);
      setRules((list) => list.map((item) => (item.id === changed.id ? changed : item)));
    });

  const create = (input: ExportRuleInput) => attempt(() => createExportRule(input).then(() => read()));

  const remove = (rule: ExportRule) => attempt(() => deleteExportRule(rule.id));

  /** Saves from the rule dialog; a refusal is thrown back to the dialog, not shown in the banner. */
  const save = async (input: ExportRuleInput, editing: ExportRule | null) => {
    if (editing) await updateExportRule(editing.id, input);
    else await createExportRule(input);
    changed();
  };

  return { rules, loading, failure, read, move, toggle, create, remove, save };
}
