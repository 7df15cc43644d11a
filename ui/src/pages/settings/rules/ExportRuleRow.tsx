// One rule of the editor's list: its position with the move arrows, name, column and kind,
// the summaries of its conditions and action, its switch and its buttons.

import { ArrowDown, ArrowUp, Copy, Pencil, Trash2 } from "lucide-react";
import { useId } from "react";
import type { ExportRule } from "../../../api/types";
import { Switch } from "../../../components/Switch";
import { cn } from "../../../lib/cn";
import { actionKindLabel, actionSummary, conditionSummary } from "./ruleSummary";

const ICON_BUTTON = "rounded-md p-1.5 text-muted-foreground hover:bg-accent hover:text-foreground disabled:pointer-events-none disabled:opacity-30";

export interface RuleRowActions {
  onMove: (by: -1 | 1) => void;
  onToggle: () => void;
  onDuplicate: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

export function ExportRuleRow({ rule, position, last, actions }: { rule: ExportRule; position: number; last: boolean; actions: RuleRowActions }) {
  const id = useId();
  return (
    <li aria-label={rule.name} className={cn("flex items-start gap-4 py-4", !rule.enabled && "opacity-60")}>
      <div className="flex shrink-0 flex-col items-center text-xs text-muted-foreground">
        <button type="button" aria-label="Move up" className={ICON_BUTTON} disabled={position === 1} onClick={() => actions.onMove(-1)}>
          <ArrowUp className="h-4 w-4" aria-hidden />
        </button>
        <span className="font-mono">#{position}</span>
        <button type="button" aria-label="Move down" className={ICON_BUTTON} disabled={last} onClick={() => actions.onMove(1)}>
          <ArrowDown className="h-4 w-4" aria-hidden />
        </button>
      </div>
      <div className="min-w-0 flex-1 space-y-1.5">
        <p className="flex flex-wrap items-center gap-2">
          <span className="font-medium">{rule.name}</span>
          <span className="badge border border-border font-mono">{rule.target_column}</span>
          <span className="badge bg-blue-100 text-blue-800 dark:bg-blue-900/40 dark:text-blue-300">{actionKindLabel(rule.action)}</span>
        </p>
        {rule.description && <p className="truncate text-sm text-muted-foreground">{rule.description}</p>}
        <div className="flex flex-wrap gap-2 text-xs">
          <span data-testid="rule-if" className="rounded-md bg-muted px-2 py-1 font-mono">
            <span className="font-bold text-amber-700 dark:text-amber-300">IF:</span> {conditionSummary(rule.conditions)}
          </span>
          <span data-testid="rule-then" className="rounded-md bg-muted px-2 py-1 font-mono">
            <span className="font-bold text-green-700 dark:text-green-300">THEN:</span> {actionSummary(rule.action)}
          </span>
        </div>
      </div>
      <div className="flex shrink-0 items-center gap-2">
        <span id={`${id}-active`} className="text-xs text-muted-foreground">
          Active:
        </span>
        <Switch checked={rule.enabled} labelledBy={`${id}-active`} onClick={actions.onToggle} />
        <button type="button" title="Duplicate Rule" aria-label="Duplicate Rule" className={ICON_BUTTON} onClick={actions.onDuplicate}>
          <Copy className="h-4 w-4" aria-hidden />
        </button>
        <button type="button" title="Edit Rule" aria-label="Edit Rule" className={ICON_BUTTON} onClick={actions.onEdit}>
          <Pencil className="h-4 w-4" aria-hidden />
        </button>
        <button type="button" title="Delete Rule" aria-label="Delete Rule" className={cn(ICON_BUTTON, "hover:text-destructive")} onClick={actions.onDelete}>
          <Trash2 className="h-4 w-4" aria-hidden />
        </button>
      </div>
    </li>
  );
}
