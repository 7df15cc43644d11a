// Step 1 of the rule dialog: the condition mode and the clause rows. Mode "always" hides the
// rows but keeps them, so switching back shows them again.

import { Plus, X } from "lucide-react";
import { Button } from "../../../components/Button";
import { ChoiceSelect } from "../../../components/ChoiceSelect";
import { cn } from "../../../lib/cn";
import { Step } from "./dialogParts";
import { FieldSelect } from "./FieldSelect";
import { CASELESS_OPERATORS, LIST_OPERATORS, LOGIC_CHOICES, OPERATORS, VALUELESS_OPERATORS, withCurrent, type RuleLogic } from "./ruleCatalogue";
import { emptyClause, type ClauseForm } from "./ruleForm";

function ClauseRow({
  index,
  clause,
  lead,
  canRemove,
  onChange,
  onRemove,
}: {
  index: number;
  clause: ClauseForm;
  lead: string;
  canRemove: boolean;
  onChange: (changes: Partial<ClauseForm>) => void;
  onRemove: () => void;
}) {
  const hasValue = !VALUELESS_OPERATORS.includes(clause.operator);
  const hasCase = !CASELESS_OPERATORS.includes(clause.operator);
  return (
    <li aria-label={`Condition ${index + 1}`} className="flex items-center gap-2">
      <span className="w-12 shrink-0 text-xs font-bold text-blue-700 dark:text-blue-300">{lead}</span>
      <FieldSelect label="Field" placeholder="Select Field" value={clause.field} onChange={(field) => onChange({ field })} className="w-44 shrink-0" />
      <ChoiceSelect
        label="Operator"
        className="h-9 w-52 shrink-0 px-3"
        value={clause.operator}
        options={withCurrent(OPERATORS, clause.operator)}
        onChange={(operator) => onChange({ operator })}
      />
      {hasValue && (
        <input
          aria-label="Value"
          className="input h-9 min-w-0 flex-1"
          placeholder={LIST_OPERATORS.includes(clause.operator) ? "e.g., Dauphin, Allegheny, York" : "Value to match..."}
          value={clause.value}
          onChange={(event) => onChange({ value: event.target.value })}
        />
      )}
      {hasCase && (
        <button
          type="button"
          title="Toggle Case Sensitivity"
          aria-pressed={clause.case_sensitive}
          onClick={() => onChange({ case_sensitive: !clause.case_sensitive })}
          className={cn(
            "h-9 shrink-0 rounded-lg border px-2.5 font-mono text-xs",
            clause.case_sensitive ? "border-blue-300 bg-blue-50 text-blue-700 dark:border-blue-700 dark:bg-blue-950/50 dark:text-blue-300" : "border-border text-muted-foreground",
          )}
        >
          {clause.case_sensitive ? "AA (Exact Case)" : "aA (Any Case)"}
        </button>
      )}
      <Button variant="ghost" className="h-9 shrink-0 px-2" aria-label="Remove condition" disabled={!canRemove} onClick={onRemove}>
        <X className="h-4 w-4" aria-hidden />
      </Button>
    </li>
  );
}

export function ConditionStep({
  logic,
  clauses,
  onLogic,
  onClauses,
}: {
  logic: RuleLogic;
  clauses: ClauseForm[];
  onLogic: (logic: RuleLogic) => void;
  onClauses: (clauses: ClauseForm[]) => void;
}) {
  const change = (index: number, changes: Partial<ClauseForm>) =>
    onClauses(clauses.map((clause, i) => (i === index ? { ...clause, ...changes } : clause)));
  return (
    <Step
      number="1"
      title="When Lead Matches Condition"
      aside={
        <span className="flex items-center gap-2 text-sm">
          <span className="text-muted-foreground">
            Condition Mode:
          </span>
          <ChoiceSelect label="Condition Mode" className="h-9 w-64 px-3" value={logic} options={LOGIC_CHOICES} onChange={onLogic} />
        </span>
      }
    >
      {logic !== "always" && (
        <>
          <ul className="space-y-2">
            {clauses.map((clause, index) => (
              <ClauseRow
                key={index}
                index={index}
                clause={clause}
                lead={index === 0 ? "IF" : logic.toUpperCase()}
                canRemove={clauses.length > 1}
                onChange={(changes) => change(index, changes)}
                onRemove={() => onClauses(clauses.filter((_, i) => i !== index))}
              />
            ))}
          </ul>
          <Button variant="outline" className="px-3 py-1.5" onClick={() => onClauses([...clauses, emptyClause()])}>
            <Plus className="h-4 w-4" aria-hidden /> Add Condition Clause
          </Button>
        </>
      )}
    </Step>
  );
}
