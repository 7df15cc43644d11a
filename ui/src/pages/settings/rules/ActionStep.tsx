// Step 2 of the rule dialog: what the rule produces, one tab per action kind. Only the chosen
// tab's values go into the rule; the others keep theirs while the dialog is open.

import { useId, type InputHTMLAttributes } from "react";
import { ChoiceSelect } from "../../../components/ChoiceSelect";
import { Switch } from "../../../components/Switch";
import { cn } from "../../../lib/cn";
import { FieldLabel, Step, TextField } from "./dialogParts";
import { FieldSelect } from "./FieldSelect";
import {
  ACTION_TABS,
  FALLBACK_CHOICES,
  NUMERIC_FIELDS,
  OPERATIONS,
  OUTPUT_FORMATS,
  ROUND_DIRECTIONS,
  ROUND_UNITS,
  withCurrent,
  type ActionKind,
  type Choices,
} from "./ruleCatalogue";
import type { CalculationForm, TestedForm } from "./ruleForm";

const OPERAND_HINTS: Partial<Record<string, string>> = { multiply: "(e.g., 0.2 for 20%)", percentage: "(e.g., 20)" };

function ChoiceField<T extends string>({
  id,
  label,
  value,
  choices,
  onChange,
}: {
  id: string;
  label: string;
  value: T;
  choices: Choices<T>;
  onChange: (value: T) => void;
}) {
  return (
    <div className="space-y-1.5">
      <FieldLabel htmlFor={id}>{label}</FieldLabel>
      <select id={id} className="select h-9 w-full px-3 text-sm" value={value} onChange={(event) => onChange(event.target.value as T)}>
        {withCurrent(choices, value).map(([choice, text]) => (
          <option key={choice} value={choice}>
            {text}
          </option>
        ))}
      </select>
    </div>
  );
}

function NumberField({
  id,
  label,
  note,
  value,
  onChange,
  ...input
}: {
  id: string;
  label: string;
  note?: string;
  value: string;
  onChange: (value: string) => void;
} & Pick<InputHTMLAttributes<HTMLInputElement>, "placeholder" | "min" | "max" | "step" | "disabled">) {
  return (
    <div className="space-y-1.5">
      <FieldLabel htmlFor={id} note={note}>
        {label}
      </FieldLabel>
      <input id={id} type="number" className="input h-9" value={value} onChange={(event) => onChange(event.target.value)} {...input} />
    </div>
  );
}

function CalculationFields({ value, onChange }: { value: CalculationForm; onChange: (changes: Partial<CalculationForm>) => void }) {
  const id = useId();
  const wholeNumbers = value.format === "integer" || value.format === "pennies";
  return (
    <div className="grid gap-4 sm:grid-cols-2">
      <div className="space-y-1.5">
        <FieldLabel htmlFor={`${id}-source`}>Source Number Field</FieldLabel>
        <FieldSelect id={`${id}-source`} fields={NUMERIC_FIELDS} value={value.sourceField} onChange={(sourceField) => onChange({ sourceField })} className="w-full" />
      </div>
      <ChoiceField id={`${id}-operation`} label="Operation" value={value.operation} choices={OPERATIONS} onChange={(operation) => onChange({ operation })} />
      <NumberField
        id={`${id}-operand`}
        label={`Operand ${OPERAND_HINTS[value.operation] ?? ""}`.trim()}
        step="any"
        placeholder="0.2"
        value={value.operand}
        onChange={(operand) => onChange({ operand })}
      />
      <div />
      <NumberField id={`${id}-min`} label="Min Clamp (Floor)" note="Optional" step="any" placeholder="e.g., 400" value={value.minClamp} onChange={(minClamp) => onChange({ minClamp })} />
      <NumberField id={`${id}-max`} label="Max Clamp (Cap)" note="Optional" step="any" placeholder="e.g., 1800" value={value.maxClamp} onChange={(maxClamp) => onChange({ maxClamp })} />
      <ChoiceField id={`${id}-format`} label="Output Format" value={value.format} choices={OUTPUT_FORMATS} onChange={(format) => onChange({ format })} />
      <NumberField id={`${id}-decimals`} label="Decimal Places" min={0} max={6} disabled={wholeNumbers} value={value.decimals} onChange={(decimals) => onChange({ decimals })} />
      <ChoiceField
        id={`${id}-direction`}
        label="Nearest Unit Rounding Mode"
        value={value.direction}
        choices={ROUND_DIRECTIONS}
        onChange={(direction) => onChange({ direction })}
      />
      <ChoiceField id={`${id}-unit`} label="Nearest Unit Target" value={value.unit} choices={ROUND_UNITS} onChange={(unit) => onChange({ unit })} />
      <div className="flex items-center gap-3 sm:col-span-2">
        <Switch checked={value.inputIsCents} labelledBy={`${id}-cents`} onClick={() => onChange({ inputIsCents: !value.inputIsCents })} />
        <span id={`${id}-cents`} className="text-sm">
          Input field is stored in raw cents / pennies (automatically divides by 100 before calculation)
        </span>
      </div>
    </div>
  );
}

export function ActionStep({ form, onChange }: { form: TestedForm; onChange: (changes: Partial<TestedForm>) => void }) {
  const id = useId();
  const kind = form.actionKind;
  return (
    <Step number="2" title="Calculate or Produce Value">
      <div role="tablist" aria-label="Action" className="inline-flex flex-wrap gap-1 rounded-lg bg-muted p-1">
        {ACTION_TABS.map(([tab, label]) => (
          <button
            key={tab}
            type="button"
            role="tab"
            aria-selected={kind === tab}
            onClick={() => onChange({ actionKind: tab as ActionKind })}
            className={cn(
              "rounded-md px-3 py-1.5 text-sm font-medium",
              kind === tab ? "bg-background text-foreground shadow-sm" : "text-muted-foreground hover:text-foreground",
            )}
          >
            {label}
          </button>
        ))}
      </div>
      <div role="tabpanel" aria-label={ACTION_TABS.find(([tab]) => tab === kind)?.[1]}>
        {kind === "calculation" && (
          <CalculationFields value={form.calculation} onChange={(changes) => onChange({ calculation: { ...form.calculation, ...changes } })} />
        )}
        {kind === "set_value" && (
          <TextField
            id={`${id}-fixed`}
            label="Fixed Value to Output"
            placeholder="e.g., LVNV, High Priority, Tier 1"
            help="Outputs this constant string value for every lead that matches the conditions."
            value={form.fixedValue}
            onChange={(fixedValue) => onChange({ fixedValue })}
          />
        )}
        {kind === "copy_field" && (
          <div className="space-y-1.5">
            <FieldLabel htmlFor={`${id}-copy`}>Source Field to Duplicate</FieldLabel>
            <FieldSelect id={`${id}-copy`} value={form.copiedField} onChange={(copiedField) => onChange({ copiedField })} className="w-full" />
            <p className="text-xs text-muted-foreground">Copies the exact value from the selected field into your target column.</p>
          </div>
        )}
        {kind === "template" && (
          <TextField
            id={`${id}-template`}
            label="Template String with Placeholders"
            mono
            placeholder="e.g., {county} - {case_type} ({court_office})"
            help={
              <>
                Insert lead values dynamically using brackets like <code>{"{county}"}</code>, <code>{"{plaintiff_name}"}</code>,{" "}
                <code>{"{claim_amount}"}</code>.
              </>
            }
            value={form.template}
            onChange={(template) => onChange({ template })}
          />
        )}
      </div>
    </Step>
  );
}

export function FallbackStep({ form, onChange }: { form: TestedForm; onChange: (changes: Partial<TestedForm>) => void }) {
  return (
    <Step number="3" title="Otherwise (Fallback when conditions do NOT match)">
      <div className="flex flex-wrap items-center gap-2">
        <ChoiceSelect
          label="Fallback"
          className="h-9 w-64 px-3"
          value={form.fallbackKind}
          options={withCurrent(FALLBACK_CHOICES, form.fallbackKind)}
          onChange={(fallbackKind) => onChange({ fallbackKind })}
        />
        {form.fallbackKind === "default_value" && (
          <input
            aria-label="Default value"
            className="input h-9 min-w-48 flex-1"
            placeholder="Default value (e.g. 0.00, Other, None)"
            value={form.defaultValue}
            onChange={(event) => onChange({ defaultValue: event.target.value })}
          />
        )}
        {form.fallbackKind === "original_field" && (
          <FieldSelect label="Fallback field" value={form.fallbackField} onChange={(fallbackField) => onChange({ fallbackField })} className="w-56" />
        )}
      </div>
    </Step>
  );
}
