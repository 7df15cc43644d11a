// The user picked in the users tab: the profile and the current tenant, which opens that
// tenant in the tenants tab.

import { Building2, ChevronRight } from "lucide-react";
import type { DevUserInfo } from "../../api/types";
import { initialOf, numericDate } from "./devFormat";
import { DetailPanel, InfoLine, Initial, PanelSection, RoleBadge } from "./fields";

export function DevUserDetailPanel({
  user,
  onClose,
  onOpenTenant,
}: {
  user: DevUserInfo;
  onClose: () => void;
  onOpenTenant: (tenantId: string) => void;
}) {
  const name = `${user.first_name} ${user.last_name}`.trim();
  return (
    <DetailPanel title="User Details" width="w-[380px]" onClose={onClose}>
      <PanelSection title="Profile">
        <div className="flex items-center gap-3">
          <Initial letter={initialOf(user.first_name, user.email)} className="h-12 w-12 text-lg" />
          <div className="min-w-0">
            <p className="truncate font-medium">{name || "No name set"}</p>
            <p className="truncate text-sm text-muted-foreground">{user.email}</p>
          </div>
        </div>
        <InfoLine label="User ID" value={user.id} mono />
        <InfoLine label="Role" value={<RoleBadge role={user.role} />} />
        <InfoLine label="Created" value={numericDate(user.created_at)} />
      </PanelSection>
      <PanelSection title="Organization">
        <button
          type="button"
          onClick={() => onOpenTenant(user.tenant_id)}
          className="flex w-full items-center gap-3 rounded-lg border border-border p-3 text-left hover:bg-accent"
        >
          <Building2 className="h-5 w-5 shrink-0 text-muted-foreground" aria-hidden />
          <span className="min-w-0 flex-1">
            <span className="block truncate font-medium">{user.tenant_name ?? "Unknown Tenant"}</span>
            <span className="block truncate font-mono text-xs text-muted-foreground">{user.tenant_id}</span>
            <span className="block text-xs text-blue-600 dark:text-blue-400">Click to view tenant details</span>
          </span>
          <ChevronRight className="h-4 w-4 shrink-0 text-muted-foreground" aria-hidden />
        </button>
      </PanelSection>
    </DetailPanel>
  );
}
