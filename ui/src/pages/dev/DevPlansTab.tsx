// The subscription plans as cards with their limits, and the dialogs that create and edit a
// plan. The plans are read when the tab is shown, after each save and on "Refresh".

import { useCallback, useEffect, useId, useState, type ReactNode } from "react";
import { Pencil, Plus, RefreshCw } from "lucide-react";
import { devCreatePlan, devListPlans, devUpdatePlan } from "../../api/commands";
import type { DevPlanInfo } from "../../api/types";
import { Badge } from "../../components/Badge";
import { Button } from "../../components/Button";
import { NumberInput, type NumberValue } from "../../components/NumberInput";
import { Switch } from "../../components/Switch";
import { limitText, logFailure } from "./devFormat";
import { Field } from "./fields";
import { FormDialog } from "./FormDialog";
import {
  CARD_LINES,
  createPlanRequest,
  emptyPlanForm,
  LIMIT_FIELDS,
  LIMIT_MAX,
  planToForm,
  updatePlanRequest,
  type LimitKey,
  type PlanFormValues,
} from "./planForm";

/** The storage limit on a card: null and 0 both read "∞". */
function storageLimitText(mb: number | null): string {
  return mb === null || mb === 0 ? "∞" : `${limitText(mb)} MB`;
}

function CardLine({ label, value }: { label: string; value: ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-3 text-sm">
      <span className="text-muted-foreground">{label}</span>
      <span className="font-medium tabular-nums">{value}</span>
    </div>
  );
}

function PlanCard({ plan, onEdit }: { plan: DevPlanInfo; onEdit: () => void }) {
  return (
    <article aria-label={plan.name} className="card space-y-3 p-4">
      <div className="flex items-center justify-between gap-2">
        <div className="flex min-w-0 items-center gap-2">
          <h3 className="truncate font-semibold">{plan.name}</h3>
          <Badge variant="secondary">{`${plan.tenant_count} tenants`}</Badge>
        </div>
        <Button variant="ghost" className="px-2 py-1" aria-label={`Edit ${plan.name}`} onClick={onEdit}>
          <Pencil className="h-4 w-4" aria-hidden />
        </Button>
      </div>
      <div className="space-y-1">
        {CARD_LINES.map(([key, label]) => (
          <CardLine key={key} label={label} value={limitText(plan[key])} />
        ))}
        <CardLine
          label="Storage:"
          value={<Badge variant={plan.storage_enabled ? "default" : "outline"}>{plan.storage_enabled ? "Enabled" : "Disabled"}</Badge>}
        />
        {plan.storage_enabled && <CardLine label="Limit:" value={storageLimitText(plan.max_storage_mb)} />}
      </div>
    </article>
  );
}

function PlanFields({ form, onChange }: { form: PlanFormValues; onChange: (form: PlanFormValues) => void }) {
  const id = useId();
  const setLimit = (key: LimitKey, value: NumberValue) => onChange({ ...form, limits: { ...form.limits, [key]: value } });
  return (
    <div className="space-y-4">
      <Field id={`${id}-name`} label="Plan Name *">
        <input
          id={`${id}-name`}
          className="input"
          placeholder="e.g., Pro, Enterprise"
          value={form.name}
          onChange={(e) => onChange({ ...form, name: e.target.value })}
        />
      </Field>
      <div className="grid grid-cols-2 gap-3">
        {LIMIT_FIELDS.map(([key, label]) => (
          <Field key={key} id={`${id}-${key}`} label={label}>
            <NumberInput
              id={`${id}-${key}`}
              value={form.limits[key]}
              onChange={(value) => setLimit(key, value)}
              min={0}
              max={LIMIT_MAX}
              allowUnlimited
            />
          </Field>
        ))}
      </div>
      <section aria-label="Cloud Storage" className="space-y-3 border-t border-border pt-4">
        <h3 className="text-sm font-semibold">Cloud Storage</h3>
        <div className="flex items-center justify-between">
          <span id={`${id}-storage`} className="text-sm">
            Storage Enabled
          </span>
          <Switch
            checked={form.storage_enabled}
            labelledBy={`${id}-storage`}
            onClick={() => onChange({ ...form, storage_enabled: !form.storage_enabled })}
          />
        </div>
        <Field id={`${id}-storage-mb`} label="Max Storage (MB)">
          <NumberInput
            id={`${id}-storage-mb`}
            value={form.max_storage_mb}
            onChange={(value) => onChange({ ...form, max_storage_mb: value })}
            min={0}
            max={LIMIT_MAX}
            step={100}
            allowUnlimited
            disabled={!form.storage_enabled}
          />
        </Field>
      </section>
    </div>
  );
}

function PlanDialog({ plan, onClose, onSaved }: { plan: DevPlanInfo | null; onClose: () => void; onSaved: () => void }) {
  const [form, setForm] = useState(() => (plan ? planToForm(plan) : emptyPlanForm()));
  const editing = plan !== null;
  return (
    <FormDialog
      className="max-h-[90vh] overflow-y-auto sm:max-w-2xl"
      title={editing ? "Edit Plan" : "Create Plan"}
      description={
        editing ? "Update plan limits. Leave empty for unlimited." : "Create a new subscription plan. Leave limits empty for unlimited."
      }
      action={editing ? "Save Changes" : "Create Plan"}
      busy={editing ? "Saving..." : "Creating..."}
      ready={form.name.trim() !== ""}
      failure={editing ? "update plan" : "create plan"}
      save={() => (editing ? devUpdatePlan(updatePlanRequest(plan.id, form)) : devCreatePlan(createPlanRequest(form)))}
      onDone={onSaved}
      onClose={onClose}
    >
      <PlanFields form={form} onChange={setForm} />
    </FormDialog>
  );
}

export function DevPlansTab({ onChanged }: { onChanged: () => void }) {
  const [plans, setPlans] = useState<DevPlanInfo[]>([]);
  const [loading, setLoading] = useState(false);
  const [editing, setEditing] = useState<DevPlanInfo | null>(null);
  const [creating, setCreating] = useState(false);

  const load = useCallback(() => {
    setLoading(true);
    devListPlans()
      .then((answer) => setPlans(answer?.plans ?? []), logFailure("load plans"))
      .finally(() => setLoading(false));
  }, []);

  useEffect(load, [load]);

  const close = () => {
    setEditing(null);
    setCreating(false);
  };

  return (
    <div className="space-y-4">
      <div className="flex justify-end gap-2">
        <Button variant="outline" onClick={load}>
          <RefreshCw className="h-4 w-4" aria-hidden />
          Refresh
        </Button>
        <Button onClick={() => setCreating(true)}>
          <Plus className="h-4 w-4" aria-hidden />
          Add Plan
        </Button>
      </div>
      {loading || plans.length === 0 ? (
        <p className="py-8 text-center text-sm text-muted-foreground">{loading ? "Loading..." : "No plans found"}</p>
      ) : (
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2 xl:grid-cols-3">
          {plans.map((plan) => (
            <PlanCard key={plan.id} plan={plan} onEdit={() => setEditing(plan)} />
          ))}
        </div>
      )}
      {(editing || creating) && (
        <PlanDialog
          plan={editing}
          onClose={close}
          onSaved={() => {
            close();
            load();
            onChanged();
          }}
        />
      )}
    </div>
  );
}
