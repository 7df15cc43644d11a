// The developers' administration page across all tenants: users, tenants with their members
// and quota usage, plans, and invitations on a tenant's behalf. It is reached only through the
// sidebar entry shown to developers, and the native side checks every command again. The
// picked user and tenant stay while the page is shown, so a panel comes back with its tab.
// A change here can touch the signed-in user's own tenant (its plan, its usage), so every
// cached answer is marked stale after one.

import { useState, type ReactNode } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { devGetTenant, devGetUser } from "../../api/commands";
import type { DevTenantInfo, DevUserInfo } from "../../api/types";
import { cn } from "../../lib/cn";
import { DevInvitationsTab } from "./DevInvitationsTab";
import { DevPlansTab } from "./DevPlansTab";
import { DevTenantDetailPanel } from "./DevTenantDetailPanel";
import { DevTenantsTab } from "./DevTenantsTab";
import { DevUserDetailPanel } from "./DevUserDetailPanel";
import { DevUsersTab } from "./DevUsersTab";
import { logFailure } from "./devFormat";

export type DevTab = "users" | "tenants" | "plans" | "invitations";

const TABS: readonly (readonly [DevTab, string])[] = [
  ["users", "Users"],
  ["tenants", "Tenants"],
  ["plans", "Plans"],
  ["invitations", "Invitations"],
];

function TabCard({ title, description, children }: { title: string; description: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="card min-w-0 flex-1 p-6">
      <h2 className="text-lg font-semibold">{title}</h2>
      <p className="mt-1 mb-4 text-sm text-muted-foreground">{description}</p>
      {children}
    </section>
  );
}

export function DeveloperConsolePage() {
  const client = useQueryClient();
  const [tab, setTab] = useState<DevTab>("users");
  const [user, setUser] = useState<DevUserInfo | null>(null);
  const [tenant, setTenant] = useState<DevTenantInfo | null>(null);
  const changed = () => void client.invalidateQueries();

  const openTenant = (tenantId: string) => {
    setUser(null);
    setTab("tenants");
    devGetTenant(tenantId).then(setTenant, logFailure("load tenant"));
  };
  const openUser = (userId: string) => {
    setTenant(null);
    setTab("users");
    devGetUser(userId).then(setUser, logFailure("load user"));
  };

  return (
    <section aria-label="Dev Control Panel" className="space-y-6 p-8">
      <div>
        <h1 className="text-3xl font-bold tracking-tight">Dev Control Panel</h1>
        <p className="mt-1 text-muted-foreground">Admin tools for managing users, tenants, quotas, and plans.</p>
      </div>

      <div role="tablist" aria-label="Developer tools" className="inline-flex gap-1 rounded-lg bg-muted p-1">
        {TABS.map(([value, label]) => (
          <button
            key={value}
            type="button"
            role="tab"
            aria-selected={tab === value}
            onClick={() => setTab(value)}
            className={cn(
              "rounded-md px-4 py-1.5 text-sm font-medium",
              tab === value ? "bg-background text-foreground shadow-sm" : "text-muted-foreground hover:text-foreground",
            )}
          >
            {label}
          </button>
        ))}
      </div>

      <div role="tabpanel" aria-label={TABS.find(([value]) => value === tab)?.[1]} className="flex items-start gap-6">
        {tab === "users" && (
          <>
            <TabCard title="All Users" description="View and manage users across all tenants. Click a row to see details.">
              <DevUsersTab selected={user} onSelect={setUser} />
            </TabCard>
            {user && <DevUserDetailPanel user={user} onClose={() => setUser(null)} onOpenTenant={openTenant} />}
          </>
        )}
        {tab === "tenants" && (
          <>
            <TabCard title="All Tenants" description="View and manage tenant organizations. Click a row to see details and quotas.">
              <DevTenantsTab selected={tenant} onSelect={setTenant} onChanged={changed} />
            </TabCard>
            {tenant && (
              <DevTenantDetailPanel tenant={tenant} onClose={() => setTenant(null)} onOpenUser={openUser} onChanged={changed} />
            )}
          </>
        )}
        {tab === "plans" && (
          <TabCard title="Subscription Plans" description="View and manage subscription plans">
            <DevPlansTab onChanged={changed} />
          </TabCard>
        )}
        {tab === "invitations" && (
          <div className="min-w-0 flex-1">
            <DevInvitationsTab />
          </div>
        )}
      </div>
    </section>
  );
}
