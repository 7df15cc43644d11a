// The tenant picked in the tenants tab: its details, its plan, its members (each opens that
// user in the users tab) and its usage of every quota against the plan, with resets. Members
// and quotas are read again whenever another tenant (or a fresh copy of it) is picked.

import { useCallback, useEffect, useRef, useState } from "react";
import { devGetQuotaUsage, devGetTenantUsers, devResetQuota } from "../../api/commands";
import type { DevQuotaInfo, DevTenantInfo, DevUserInfo } from "../../api/types";
import { Badge } from "../../components/Badge";
import { Button } from "../../components/Button";
import { cn } from "../../lib/cn";
import { formatCount } from "../../lib/format";
import { initialOf, limitText, logFailure, numericDate, QUOTA_TEXT, quotaColor } from "./devFormat";
import { DetailPanel, InfoLine, Initial, PanelSection, RoleBadge } from "./fields";

/** Which usage a reset button deletes: today's, this month's or both. */
export const RESETS = [
  ["Reset Daily", true, false],
  ["Reset Monthly", false, true],
  ["Reset Both", true, true],
] as const;

function UsageLine({ label, usage, limit }: { label: string; usage: number; limit: number | null }) {
  return (
    <p className="text-sm">
      {label}:{" "}
      <span data-quota-color={quotaColor(usage, limit)} className={cn("font-medium tabular-nums", QUOTA_TEXT[quotaColor(usage, limit)])}>
        {`${formatCount(usage)} / ${limitText(limit)}`}
      </span>
    </p>
  );
}

function QuotaBlock({ quota, onReset }: { quota: DevQuotaInfo; onReset: (daily: boolean, monthly: boolean) => Promise<void> }) {
  const [resetting, setResetting] = useState(false);
  const reset = async (daily: boolean, monthly: boolean) => {
    setResetting(true);
    await onReset(daily, monthly);
    setResetting(false);
  };
  return (
    <div role="group" aria-label={quota.quota_type} className="space-y-2 rounded-lg border border-border p-3">
      <Badge variant="outline">{quota.quota_type}</Badge>
      <UsageLine label="Daily" usage={quota.daily_usage} limit={quota.daily_limit} />
      <UsageLine label="Monthly" usage={quota.monthly_usage} limit={quota.monthly_limit} />
      <div className="flex flex-wrap gap-2">
        {RESETS.map(([label, daily, monthly]) => (
          <Button key={label} variant="outline" className="px-2 py-1 text-xs" disabled={resetting} onClick={() => void reset(daily, monthly)}>
            {label}
          </Button>
        ))}
      </div>
    </div>
  );
}

function useTenantData(tenant: DevTenantInfo) {
  const [users, setUsers] = useState<DevUserInfo[] | null>(null);
  const [quotas, setQuotas] = useState<DevQuotaInfo[] | null>(null);
  // Answers for a tenant no longer shown are dropped.
  const shownId = useRef(tenant.id);
  shownId.current = tenant.id;

  const loadQuotas = useCallback(() => {
    const id = tenant.id;
    return devGetQuotaUsage(id).then(
      (answer) => {
        if (shownId.current === id) setQuotas(answer?.quotas ?? []);
      },
      (reason) => {
        logFailure("load quotas")(reason);
        if (shownId.current === id) setQuotas((shown) => shown ?? []);
      },
    );
  }, [tenant.id]);

  useEffect(() => {
    let current = true;
    setUsers(null);
    setQuotas(null);
    devGetTenantUsers(tenant.id).then(
      (answer) => current && setUsers(answer ?? []),
      (reason) => {
        logFailure("load tenant users")(reason);
        if (current) setUsers([]);
      },
    );
    void loadQuotas();
    return () => {
      current = false;
    };
  }, [tenant, loadQuotas]);

  return { users, quotas, loadQuotas };
}

export function DevTenantDetailPanel({
  tenant,
  onClose,
  onOpenUser,
  onChanged,
}: {
  tenant: DevTenantInfo;
  onClose: () => void;
  onOpenUser: (userId: string) => void;
  /** A reset changed the tenant's usage. */
  onChanged: () => void;
}) {
  const { users, quotas, loadQuotas } = useTenantData(tenant);

  // The reset's own answer is not used: the lines are read again once it ends.
  const reset = async (quotaType: string, daily: boolean, monthly: boolean) => {
    try {
      await devResetQuota({ tenant_id: tenant.id, quota_type: quotaType, reset_daily: daily, reset_monthly: monthly });
      onChanged();
    } catch (reason) {
      logFailure("reset quota")(reason);
    }
    await loadQuotas();
  };

  return (
    <DetailPanel title="Tenant Details" width="w-[420px]" onClose={onClose}>
      <PanelSection title="Organization Info">
        <p className="font-medium">{tenant.name}</p>
        <InfoLine label="ID" value={tenant.id} mono />
        <InfoLine label="Created" value={numericDate(tenant.created_at)} />
        <InfoLine label="Claimed Leads" value={formatCount(tenant.claimed_leads_count)} />
      </PanelSection>

      <PanelSection title="Subscription Plan">
        {tenant.plan_id ? (
          <div className="flex items-center gap-2">
            <Badge className="shrink-0 whitespace-nowrap">{tenant.plan_name ?? tenant.plan_id}</Badge>
            <span className="min-w-0 font-mono text-xs break-all text-muted-foreground">{`Plan ID: ${tenant.plan_id}`}</span>
          </div>
        ) : (
          <p className="text-sm text-muted-foreground">No plan assigned</p>
        )}
      </PanelSection>

      <PanelSection title={`Users (${users?.length ?? 0})`}>
        {users === null ? (
          <p className="text-sm text-muted-foreground">Loading users...</p>
        ) : users.length === 0 ? (
          <p className="text-sm text-muted-foreground">No users in this tenant</p>
        ) : (
          <ul className="max-h-[300px] space-y-1 overflow-y-auto">
            {users.map((user) => (
              <li key={user.id}>
                <button
                  type="button"
                  onClick={() => onOpenUser(user.id)}
                  className="flex w-full items-center gap-3 rounded-lg p-2 text-left hover:bg-accent"
                >
                  <Initial letter={initialOf(user.first_name, user.email)} className="h-8 w-8 text-sm" />
                  <span className="min-w-0 flex-1">
                    <span className="block truncate text-sm font-medium">
                      {`${user.first_name} ${user.last_name}`.trim() || user.email}
                    </span>
                    <span className="block truncate text-xs text-muted-foreground">{user.email}</span>
                  </span>
                  <RoleBadge role={user.role} />
                </button>
              </li>
            ))}
          </ul>
        )}
      </PanelSection>

      <PanelSection title="Quota Usage">
        {quotas === null ? (
          <p className="text-sm text-muted-foreground">Loading quotas...</p>
        ) : quotas.length === 0 ? (
          <p className="text-sm text-muted-foreground">No quota data</p>
        ) : (
          <div className="space-y-2">
            {quotas.map((quota) => (
              <QuotaBlock
                key={quota.quota_type}
                quota={quota}
                onReset={(daily, monthly) => reset(quota.quota_type, daily, monthly)}
              />
            ))}
          </div>
        )}
      </PanelSection>
    </DetailPanel>
  );
}
