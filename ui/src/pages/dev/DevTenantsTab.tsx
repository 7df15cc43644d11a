// The tenants, 20 a page, searched by name, with their plan, members and claims; a row opens
// its panel, the edit button its dialog. A plan can be chosen but never taken away: the
// native side reads a missing plan as "leave it" and gives a new tenant without one the
// default plan, so the dialogs offer no "No Plan".

import { useEffect, useState } from "react";
import { devCreateTenant, devGetTenant, devListPlans, devListTenants, devUpdateTenant } from "../../api/commands";
import type { DevPlanInfo, DevTenantInfo } from "../../api/types";
import { Badge } from "../../components/Badge";
import { formatCount } from "../../lib/format";
import { logFailure, numericDate } from "./devFormat";
import { Choice, Field } from "./fields";
import { FormDialog } from "./FormDialog";
import { PagedTable } from "./ListTable";
import { DEV_PAGE_SIZE, usePagedList } from "./PagedList";

const fetchTenants = (offset: number, search: string) =>
  devListTenants(DEV_PAGE_SIZE, offset, search).then((answer) => ({ rows: answer?.tenants ?? [], total: answer?.total ?? 0 }));

const planOptions = (plans: readonly DevPlanInfo[]) => plans.map((plan) => [plan.id, plan.name] as const);

function TenantDialog({
  tenant,
  plans,
  onClose,
  onSaved,
}: {
  /** The tenant edited; none to create one. */
  tenant: DevTenantInfo | null;
  plans: readonly DevPlanInfo[];
  onClose: () => void;
  onSaved: (tenant: DevTenantInfo) => void;
}) {
  const [name, setName] = useState(tenant?.name ?? "");
  const [planId, setPlanId] = useState(tenant?.plan_id ?? "");
  const editing = tenant !== null;

  return (
    <FormDialog
      title={editing ? "Edit Tenant" : "Create Tenant"}
      description={editing ? "Update tenant details and plan assignment." : "Add a new tenant organization."}
      action={editing ? "Save Changes" : "Create Tenant"}
      busy={editing ? "Saving..." : "Creating..."}
      ready={editing || name.trim() !== ""}
      failure={editing ? "update tenant" : "create tenant"}
      save={() =>
        editing
          ? devUpdateTenant({ tenant_id: tenant.id, name: name === "" ? null : name, plan_id: planId || null })
          : devCreateTenant({ name, plan_id: planId || null })
      }
      onDone={onSaved}
      onClose={onClose}
    >
      <div className="space-y-4">
        <Field id="dev-tenant-name" label={editing ? "Name" : "Name *"}>
          <input
            id="dev-tenant-name"
            className="input"
            placeholder={editing ? undefined : "Organization name"}
            value={name}
            onChange={(e) => setName(e.target.value)}
          />
        </Field>
        <Field id="dev-tenant-plan" label="Plan">
          <Choice
            id="dev-tenant-plan"
            value={planId}
            onChange={setPlanId}
            placeholder={editing ? "Select plan" : "Select plan (optional)"}
            options={planOptions(plans)}
          />
        </Field>
      </div>
    </FormDialog>
  );
}

export function DevTenantsTab({
  selected,
  onSelect,
  onChanged,
}: {
  selected: DevTenantInfo | null;
  onSelect: (tenant: DevTenantInfo) => void;
  /** A tenant was created or changed. */
  onChanged: () => void;
}) {
  const list = usePagedList(fetchTenants, "tenants");
  const [plans, setPlans] = useState<DevPlanInfo[]>([]);
  const [editing, setEditing] = useState<DevTenantInfo | null>(null);
  const [creating, setCreating] = useState(false);

  useEffect(() => {
    let current = true;
    devListPlans().then((answer) => {
      if (current) setPlans(answer?.plans ?? []);
    }, logFailure("load plans"));
    return () => {
      current = false;
    };
  }, [list.page]);

  const saved = (tenant: DevTenantInfo) => {
    setEditing(null);
    setCreating(false);
    list.reload();
    onChanged();
    if (selected?.id === tenant.id) devGetTenant(tenant.id).then(onSelect, logFailure("load tenant"));
  };

  return (
    <div className="space-y-4">
      <PagedTable
        list={list}
        placeholder="Search by name..."
        addLabel="Add Tenant"
        onAdd={() => setCreating(true)}
        headers={["Name", "Plan", "Users", "Claimed Leads", "Created"]}
        empty="No tenants found"
        pickedId={selected?.id ?? null}
        editLabel={(tenant) => `Edit ${tenant.name}`}
        onPick={onSelect}
        onEdit={setEditing}
        cells={(tenant) => (
          <>
            <td className="table-cell font-medium">{tenant.name}</td>
            <td className="table-cell">
              {tenant.plan_name ? <Badge>{tenant.plan_name}</Badge> : <Badge variant="outline">No Plan</Badge>}
            </td>
            <td className="table-cell">{tenant.user_count}</td>
            <td className="table-cell">{formatCount(tenant.claimed_leads_count)}</td>
            <td className="table-cell">{numericDate(tenant.created_at)}</td>
          </>
        )}
      />
      {(editing || creating) && (
        <TenantDialog
          tenant={editing}
          plans={plans}
          onClose={() => {
            setEditing(null);
            setCreating(false);
          }}
          onSaved={saved}
        />
      )}
    </div>
  );
}
