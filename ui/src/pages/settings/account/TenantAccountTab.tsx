// The "tenant" tab (admins): the organization's name and address with their dialog, the plan
// and its limits, the USPS mailer id with its dialog, and two cards not built yet. Saved
// answers replace the store's tenant.

import { CreditCard, Trash2, Users } from "lucide-react";
import { useQuery } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { authGetSession, updateTenantDetails, updateTenantMailerId } from "../../../api/commands";
import type { Tenant } from "../../../api/types";
import { Button } from "../../../components/Button";
import { useAppStore } from "../../../store/appStore";
import { DetailList, SettingsCard, TabHeading } from "../SettingsCard";
import { EditableCard, TextField, useSaveDialog } from "./FormDialog";
import { mailerIdError, mailerIdInput } from "./mailerId";

export const POSTALPRO_MAILER_ID_URL = "https://postalpro.usps.com/mailing/mailer-id";

function OrganizationCard({ tenant }: { tenant: Tenant | null }) {
  const setTenant = useAppStore((state) => state.setTenant);
  const dialog = useSaveDialog();
  const [name, setName] = useState("");
  const [address, setAddress] = useState("");
  useEffect(() => {
    setName(tenant?.name ?? "");
    setAddress(tenant?.address ?? "");
  }, [tenant]);

  const save = () =>
    dialog.save(async () => setTenant(await updateTenantDetails(name.trim(), address.trim() || null)));

  return (
    <EditableCard
      title="Organization"
      subtitle="Your company information"
      editLabel="Edit Organization"
      dialog={dialog}
      form={{
        title: "Edit Organization",
        description: "Update your company information",
        saveLabel: "Save Changes",
        canSave: name.trim() !== "",
        onSave: () => void save(),
        fields: (
          <>
            <TextField id="org-company-name" label="Company Name" placeholder="Enter company name" value={name} onChange={setName} />
            <TextField id="org-address" label="Address (optional)" placeholder="Enter company address" value={address} onChange={setAddress} />
          </>
        ),
      }}
    >
      <DetailList
        items={[
          { label: "Company Name", value: tenant?.name ?? "Demo Company", testId: "company-name" },
          { label: "Address", value: tenant?.address || "Not set", testId: "company-address" },
        ]}
      />
    </EditableCard>
  );
}

function LimitCell({ label, value }: { label: string; value: string }) {
  return (
    <div className="rounded-lg bg-muted px-3 py-2">
      <p className="text-xs text-muted-foreground">{label}</p>
      <p className="font-semibold">{value}</p>
    </div>
  );
}

const has = (tenant: Tenant | null, key: string) => tenant !== null && Object.hasOwn(tenant, key);
const orUnlimited = (value: unknown) => (typeof value === "number" ? String(value) : "Unlimited");

function SubscriptionCard({ tenant }: { tenant: Tenant | null }) {
  const daily = tenant?.max_leads_daily;
  const monthly = tenant?.max_leads_monthly;
  return (
    <SettingsCard title="Subscription" subtitle="Your current plan and usage limits">
      <div className="flex items-center gap-3">
        <span className="text-sm text-muted-foreground">Current Plan</span>
        <span data-testid="plan-badge" className="badge bg-primary text-primary-foreground">
          {tenant?.plan_name || tenant?.plan_id || "free"}
        </span>
      </div>
      <div className="grid grid-cols-2 gap-3 md:grid-cols-4">
        {has(tenant, "max_users") && <LimitCell label="Users" value={orUnlimited(tenant?.max_users)} />}
        {daily ? <LimitCell label="Daily Leads" value={String(daily)} /> : null}
        {monthly ? <LimitCell label="Monthly Leads" value={String(monthly)} /> : null}
        {has(tenant, "max_enrichments_monthly") && (
          <LimitCell label="Enrichments" value={`${orUnlimited(tenant?.max_enrichments_monthly)}/mo`} />
        )}
      </div>
      <Button variant="outline">
        <CreditCard className="h-4 w-4" aria-hidden /> Manage Subscription
      </Button>
    </SettingsCard>
  );
}

function MailingCard({ tenant }: { tenant: Tenant | null }) {
  const setTenant = useAppStore((state) => state.setTenant);
  const dialog = useSaveDialog();
  const mailerId = tenant?.usps_mailer_id || null;
  const [value, setValue] = useState("");

  const save = () => {
    const refusal = mailerIdError(value);
    if (refusal) return dialog.setError(refusal);
    const id = value.trim();
    void dialog.save(async () => setTenant(await updateTenantMailerId(id === "" ? null : id)));
  };

  return (
    <EditableCard
      title="USPS Mailing Settings"
      subtitle="Configure settings for USPS presorted mail exports"
      editLabel={mailerId ? "Edit Mailer ID" : "Add Mailer ID"}
      onEdit={() => setValue(mailerId ?? "")}
      dialog={dialog}
      form={{
        title: "USPS Mailer ID",
        description: "Enter your USPS Mailer ID (MID) to enable Intelligent Mail Barcode generation in presorted exports.",
        saveLabel: "Save",
        canSave: true,
        onSave: save,
        fields: (
          <TextField
            id="usps-mailer-id"
            label="Mailer ID (6 or 9 digits)"
            className="font-mono"
            placeholder="e.g., 123456 or 123456789"
            note="6-digit MIDs are typically for high-volume mailers. 9-digit MIDs are more common."
            value={value}
            onChange={(typed) => setValue(mailerIdInput(typed))}
          />
        ),
      }}
    >
      <DetailList
        items={[
          {
            label: "USPS Mailer ID",
            testId: "mailer-id",
            value: mailerId ? <span className="font-mono">{mailerId}</span> : <em className="font-normal text-muted-foreground">Not configured</em>,
          },
          {
            label: "IMB Barcodes",
            testId: "imb-state",
            value: mailerId ? (
              <span className="badge bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-300">Enabled</span>
            ) : (
              <span className="badge bg-secondary text-secondary-foreground">Disabled</span>
            ),
          },
        ]}
      />
      <p className="text-xs text-muted-foreground">
        A USPS Mailer ID is required to generate Intelligent Mail Barcodes (IMB) for presorted mail exports. You can obtain
        a Mailer ID by registering at{" "}
        <a href={POSTALPRO_MAILER_ID_URL} target="_blank" rel="noreferrer" className="text-primary underline">
          USPS PostalPro
        </a>
        .
      </p>
    </EditableCard>
  );
}

// The plan and its limits change outside this window (the developer console, billing): the
// tab reads the tenant afresh whenever it is shown and keeps the store's copy in step.
function useCurrentTenant() {
  const tenant = useAppStore((state) => state.tenant);
  const setTenant = useAppStore((state) => state.setTenant);
  const fresh = useQuery({ queryKey: ["tenant", tenant?.id ?? null], queryFn: authGetSession, staleTime: 0 });
  const read = fresh.data?.tenant;
  useEffect(() => {
    if (read && read.id === useAppStore.getState().tenant?.id) setTenant(read);
  }, [read, setTenant]);
  return tenant;
}

export function TenantAccountTab() {
  const tenant = useCurrentTenant();
  return (
    <div className="space-y-6">
      <TabHeading title="Tenant Account" subtitle="Manage your organization's account and settings" />
      <OrganizationCard tenant={tenant} />
      <SubscriptionCard tenant={tenant} />
      <MailingCard tenant={tenant} />
      <SettingsCard title="Team Members" subtitle="Manage users in your organization">
        <p className="flex items-center gap-2 text-sm text-muted-foreground">
          <Users className="h-4 w-4" aria-hidden /> Team management coming soon
        </p>
      </SettingsCard>
      <SettingsCard title="Danger Zone" subtitle="Irreversible actions for your organization" className="border-destructive">
        <div className="flex items-center justify-between gap-4">
          <div>
            <p className="text-sm font-medium">Clear All Claimed Leads</p>
            <p className="text-sm text-muted-foreground">Remove all claimed lead history</p>
          </div>
          <Button variant="destructive">
            <Trash2 className="h-4 w-4" aria-hidden /> Clear History
          </Button>
        </div>
      </SettingsCard>
    </div>
  );
}


