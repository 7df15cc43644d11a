// The dialog that creates or edits one export rule: its name and column, when it applies, what
// it produces and the fallback, with a live tester that asks the native side's rule test after
// every change. Saving hands the rule object to `onSave`; a refusal stays in the dialog.

import { useId, useState } from "react";
import { errorText } from "../../../api/bridge";
import type { ExportRule, ExportRuleInput } from "../../../api/types";
import { Button } from "../../../components/Button";
import { Modal } from "../../../components/Dialog";
import { Switch } from "../../../components/Switch";
import { ActionStep, FallbackStep } from "./ActionStep";
import { ConditionStep } from "./ConditionStep";
import { TextField } from "./dialogParts";
import { SAMPLE_PRESETS } from "./ruleCatalogue";
import { formFromRule, newRuleForm, ruleFromForm, saveProblem, type RuleForm } from "./ruleForm";
import { RuleTester } from "./RuleTester";
import { useLiveRuleTest } from "./useLiveRuleTest";

export interface ExportRuleDialogProps {
  open: boolean;
  rule: ExportRule | null;
  onClose: () => void;
  onSave: (rule: ExportRuleInput) => Promise<void>;
}

/** Each opening, and each other rule edited, starts from a fresh form and tester. */
export function ExportRuleDialog({ open, rule, onClose, onSave }: ExportRuleDialogProps) {
  if (!open) return null;
  return <RuleDialogBody key={rule?.id ?? "new"} rule={rule} onClose={onClose} onSave={onSave} />;
}

function RuleDialogBody({ rule, onClose, onSave }: Omit<ExportRuleDialogProps, "open">) {
  const id = useId();
  const [form, setForm] = useState<RuleForm>(() => (rule ? formFromRule(rule) : newRuleForm()));
  const [sample, setSample] = useState<Record<string, string>>(() => ({ ...SAMPLE_PRESETS[0].lead }));
  const [saving, setSaving] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const { result, testing } = useLiveRuleTest(form, sample);

  const update = (changes: Partial<RuleForm>) => setForm((current) => ({ ...current, ...changes }));

  const save = async () => {
    const problem = saveProblem(form);
    if (problem) return setFailure(problem);
    setSaving(true);
    setFailure(null);
    try {
      await onSave(ruleFromForm(form));
    } catch (error) {
      setFailure(errorText(error));
    } finally {
      setSaving(false);
    }
  };

  const close = () => {
    if (!saving) onClose();
  };

  return (
    <Modal open onClose={close} labelledBy={`${id}-title`} closeButton className="max-h-[92vh] max-w-4xl! overflow-y-auto">
      <div className="flex flex-wrap items-start justify-between gap-4 pr-8">
        <div>
          <h2 id={`${id}-title`} className="text-lg font-semibold">
            {rule ? "Edit Export Rule" : "New Export Rule"}
          </h2>
          <p className="mt-1 text-sm text-muted-foreground">Define conditional calculations and transformations applied to exported leads.</p>
        </div>
        <div className="flex items-center gap-2 text-sm">
          <span id={`${id}-active`}>Rule Active:</span>
          <Switch checked={form.enabled} labelledBy={`${id}-active`} onClick={() => update({ enabled: !form.enabled })} />
        </div>
      </div>

      {failure && (
        <div role="alert" className="mt-4 rounded-lg border border-destructive/40 bg-destructive/10 px-3 py-2 text-sm text-destructive">
          {failure}
        </div>
      )}

      <div className="mt-5 space-y-4">
        <div className="grid gap-4 sm:grid-cols-2">
          <TextField
            id={`${id}-name`}
            label="Rule Name"
            required
            placeholder="e.g., Civil Claim Fee (20% with min/max)"
            value={form.name}
            onChange={(name) => update({ name })}
          />
          <TextField
            id={`${id}-column`}
            label="Target Column Header"
            required
            note="Appears as CSV column header"
            mono
            placeholder="e.g., Fee_Amount, Plaintiff_Short_Name"
            value={form.targetColumn}
            onChange={(targetColumn) => update({ targetColumn })}
          />
        </div>
        <TextField
          id={`${id}-description`}
          label="Description (Optional)"
          placeholder="e.g., Multiplies claim amount by 0.2 for Dauphin County civil actions with min 400 and max 1800"
          value={form.description}
          onChange={(description) => update({ description })}
        />

        <ConditionStep logic={form.logic} clauses={form.clauses} onLogic={(logic) => update({ logic })} onClauses={(clauses) => update({ clauses })} />
        <ActionStep form={form} onChange={update} />
        <FallbackStep form={form} onChange={update} />
        <RuleTester sample={sample} onSample={setSample} column={form.targetColumn} testing={testing} result={result} />
      </div>

      <div className="mt-6 flex justify-end gap-2">
        <Button variant="outline" disabled={saving} onClick={onClose}>
          Cancel
        </Button>
        <Button disabled={saving} onClick={() => void save()}>
          {saving ? "Saving..." : rule ? "Update Rule" : "Create Rule"}
        </Button>
      </div>
    </Modal>
  );
}
