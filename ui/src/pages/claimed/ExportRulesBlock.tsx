// The export rules of the export dialog: whether they apply, and which.

import type { ExportRule } from "../../api/types";
import { cn } from "../../lib/cn";
import type { ExportRun } from "./exportRun";
import { ruleBadge } from "./exportPlan";
import { CheckRow } from "./RunDialog";

export function ExportRulesBlock({ run, rules }: { run: ExportRun; rules: readonly ExportRule[] }) {
  const { applyRules, selectedRules } = run.state;
  const selectedCount = rules.filter((rule) => selectedRules.has(rule.id)).length;
  return (
    <div className="space-y-3 rounded-lg border border-border p-3">
      <CheckRow
        checked={applyRules}
        onChange={run.setApplyRules}
        label={`Apply Export Rules (${selectedCount} of ${rules.length} active)`}
        hint="Execute custom headers, fee calculators, and value transformations"
      />
      {applyRules && (
        <div className="pl-7">
          <div className="mb-2 flex items-center justify-between">
            <span className="font-medium">Active Rules for this Export</span>
            <span className="flex gap-3 text-xs">
              <button type="button" className="text-blue-600 hover:underline dark:text-blue-400" onClick={run.selectAllRules}>
                Select All
              </button>
              <button type="button" className="text-blue-600 hover:underline dark:text-blue-400" onClick={run.selectNoRules}>
                None
              </button>
            </span>
          </div>
          <ul className="max-h-48 space-y-1 overflow-y-auto" aria-label="Active Rules for this Export">
            {rules.map((rule) => {
              const checked = selectedRules.has(rule.id);
              return (
                <li key={rule.id}>
                  <label
                    className={cn(
                      "flex cursor-pointer items-center gap-3 rounded-md border border-border px-2 py-1.5",
                      checked && "bg-blue-50 dark:bg-blue-950/40",
                    )}
                  >
                    <input
                      type="checkbox"
                      className="h-4 w-4 accent-blue-600"
                      checked={checked}
                      onChange={() => run.toggleRule(rule.id)}
                      aria-label={rule.name}
                    />
                    <span className="min-w-0 flex-1">
                      <span className="block truncate font-medium">{rule.name}</span>
                      <span className="block text-xs text-muted-foreground">{`Column: ${rule.target_column}`}</span>
                    </span>
                    <span className="badge bg-muted text-muted-foreground">{ruleBadge(rule)}</span>
                  </label>
                </li>
              );
            })}
          </ul>
        </div>
      )}
    </div>
  );
}
