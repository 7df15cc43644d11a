// The users of every tenant, 20 a page, searched by e-mail or name; a row opens its panel, the
// edit button its dialog. The create dialog offers up to 1000 tenants.

import { useEffect, useState } from "react";
import { devCreateUser, devGetUser, devListUsers, devUpdateUser } from "../../api/commands";
import type { DevTenantInfo, DevUserInfo } from "../../api/types";
import { logFailure, numericDate } from "./devFormat";
import { Choice, EmailField, Field, RoleBadge, roleOptions } from "./fields";
import { FormDialog } from "./FormDialog";
import { PagedTable } from "./ListTable";
import { DEV_PAGE_SIZE, usePagedList } from "./PagedList";
import { useFormTenants } from "./useFormTenants";

const fetchUsers = (offset: number, search: string) =>
  devListUsers(DEV_PAGE_SIZE, offset, search).then((answer) => ({ rows: answer?.users ?? [], total: answer?.total ?? 0 }));

function NameFields({
  prefix,
  first,
  last,
  onFirst,
  onLast,
}: {
  prefix: string;
  first: string;
  last: string;
  onFirst: (value: string) => void;
  onLast: (value: string) => void;
}) {
  return (
    <div className="grid grid-cols-2 gap-3">
      <Field id={`${prefix}-first`} label="First Name">
        <input id={`${prefix}-first`} className="input" value={first} onChange={(e) => onFirst(e.target.value)} />
      </Field>
      <Field id={`${prefix}-last`} label="Last Name">
        <input id={`${prefix}-last`} className="input" value={last} onChange={(e) => onLast(e.target.value)} />
      </Field>
    </div>
  );
}

function EditUserDialog({ user, onClose, onSaved }: { user: DevUserInfo; onClose: () => void; onSaved: () => void }) {
  const [firstName, setFirstName] = useState(user.first_name);
  const [lastName, setLastName] = useState(user.last_name);
  const [role, setRole] = useState(user.role);
  return (
    <FormDialog
      title="Edit User"
      description="Update user details. Email cannot be changed."
      action="Save Changes"
      busy="Saving..."
      failure="update user"
      save={() => devUpdateUser({ user_id: user.id, first_name: firstName, last_name: lastName, role })}
      onDone={onSaved}
      onClose={onClose}
    >
      <div className="space-y-4">
        <Field id="dev-edit-user-email" label="Email">
          <input id="dev-edit-user-email" className="input bg-muted" value={user.email} readOnly />
        </Field>
        <NameFields prefix="dev-edit-user" first={firstName} last={lastName} onFirst={setFirstName} onLast={setLastName} />
        <Field id="dev-edit-user-role" label="Role">
          <Choice id="dev-edit-user-role" value={role} onChange={setRole} options={roleOptions(user.role)} />
        </Field>
      </div>
    </FormDialog>
  );
}

function CreateUserDialog({
  tenants,
  onClose,
  onCreated,
}: {
  tenants: DevTenantInfo[];
  onClose: () => void;
  onCreated: () => void;
}) {
  const [email, setEmail] = useState("");
  const [firstName, setFirstName] = useState("");
  const [lastName, setLastName] = useState("");
  const [tenantId, setTenantId] = useState(tenants[0]?.id ?? "");
  const [role, setRole] = useState("member");

  // The tenants may arrive after the dialog opened.
  useEffect(() => {
    if (tenantId === "" && tenants[0]) setTenantId(tenants[0].id);
  }, [tenants, tenantId]);

  return (
    <FormDialog
      title="Create User"
      description="Add a new user to the system."
      action="Create User"
      busy="Creating..."
      ready={email.trim() !== "" && tenantId !== ""}
      failure="create user"
      save={() => devCreateUser({ email: email.trim(), first_name: firstName, last_name: lastName, role, tenant_id: tenantId })}
      onDone={onCreated}
      onClose={onClose}
    >
      <div className="space-y-4">
        <EmailField id="dev-new-user-email" label="Email *" value={email} onChange={setEmail} />
        <NameFields prefix="dev-new-user" first={firstName} last={lastName} onFirst={setFirstName} onLast={setLastName} />
        <Field id="dev-new-user-tenant" label="Tenant *">
          <Choice
            id="dev-new-user-tenant"
            value={tenantId}
            onChange={setTenantId}
            placeholder="Select tenant"
            options={tenants.map((tenant) => [tenant.id, tenant.name] as const)}
          />
        </Field>
        <Field id="dev-new-user-role" label="Role">
          <Choice id="dev-new-user-role" value={role} onChange={setRole} options={roleOptions("member")} />
        </Field>
      </div>
    </FormDialog>
  );
}

export function DevUsersTab({
  selected,
  onSelect,
}: {
  selected: DevUserInfo | null;
  onSelect: (user: DevUserInfo) => void;
}) {
  const list = usePagedList(fetchUsers, "users");
  const tenants = useFormTenants(list.page);
  const [editing, setEditing] = useState<DevUserInfo | null>(null);
  const [creating, setCreating] = useState(false);

  const saved = (user: DevUserInfo) => {
    setEditing(null);
    list.reload();
    if (selected?.id === user.id) devGetUser(user.id).then(onSelect, logFailure("load user"));
  };

  return (
    <div className="space-y-4">
      <PagedTable
        list={list}
        placeholder="Search by email or name..."
        addLabel="Add User"
        onAdd={() => setCreating(true)}
        headers={["Email", "Name", "Role", "Tenant", "Created"]}
        empty="No users found"
        pickedId={selected?.id ?? null}
        editLabel={(user) => `Edit ${user.email}`}
        onPick={onSelect}
        onEdit={setEditing}
        cells={(user) => (
          <>
            <td className="table-cell font-mono text-xs">{user.email}</td>
            <td className="table-cell">{`${user.first_name} ${user.last_name}`}</td>
            <td className="table-cell">
              <RoleBadge role={user.role} />
            </td>
            <td className="table-cell">{user.tenant_name ?? user.tenant_id}</td>
            <td className="table-cell">{numericDate(user.created_at)}</td>
          </>
        )}
      />
      {editing && <EditUserDialog user={editing} onClose={() => setEditing(null)} onSaved={() => saved(editing)} />}
      {creating && (
        <CreateUserDialog
          tenants={tenants ?? []}
          onClose={() => setCreating(false)}
          onCreated={() => {
            setCreating(false);
            list.reload();
          }}
        />
      )}
    </div>
  );
}
