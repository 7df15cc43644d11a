// The account block at the foot of the sidebar and the menu it opens: theme, organization
// switch and creation, log out. Switching reloads the whole page so that every store, cache
// and page starts again for the new current tenant.

import { Building, ChevronUp, LogOut, Monitor, Moon, Plus, Sun } from "lucide-react";
import { useCallback, useRef, useState } from "react";
import { switchTenant } from "../api/commands";
import type { UserTenant } from "../api/types";
import { useAuth } from "../auth/AuthProvider";
import {
  Menu,
  MenuCheckItem,
  MenuItem,
  MenuLabel,
  MenuRadioItem,
  MenuSeparator,
  SubMenu,
} from "../components/menu/Menu";
import { Tooltip } from "../components/Tooltip";
import { cn } from "../lib/cn";
import { page } from "../lib/page";
import { useAppStore } from "../store/appStore";
import { useTheme, type Theme } from "../theme/ThemeProvider";
import { CreateOrganizationDialog } from "./CreateOrganizationDialog";

const THEMES: { theme: Theme; label: string }[] = [
  { theme: "light", label: "Light" },
  { theme: "dark", label: "Dark" },
  { theme: "system", label: "System" },
];

function themeIcon(theme: Theme) {
  if (theme === "dark") return Moon;
  if (theme === "system") return Monitor;
  return Sun;
}

/** "DU" without a user; an empty name part gives no letter. */
export function initials(user: { first_name?: string; last_name?: string } | null): string {
  if (!user) return "DU";
  return `${user.first_name?.charAt(0) ?? ""}${user.last_name?.charAt(0) ?? ""}`;
}

export function fullName(user: { first_name?: string; last_name?: string } | null): string {
  if (!user) return "Demo User";
  return [user.first_name, user.last_name].filter(Boolean).join(" ");
}

function switchOrganization(tenantId: string) {
  switchTenant(tenantId).then(
    () => page.reload(),
    (reason) => console.error("Failed to switch tenant:", reason),
  );
}

export function AccountMenu({
  expanded,
  memberships,
  onOrganizationCreated,
}: {
  expanded: boolean;
  memberships: UserTenant[];
  onOrganizationCreated: () => void;
}) {
  const { logout } = useAuth();
  const { theme, setTheme } = useTheme();
  const user = useAppStore((state) => state.user);
  const tenant = useAppStore((state) => state.tenant);
  const [open, setOpen] = useState(false);
  const [creating, setCreating] = useState(false);
  const trigger = useRef<HTMLButtonElement>(null);
  const close = useCallback(() => setOpen(false), []);
  const closeCreate = useCallback(() => setCreating(false), []);
  const name = fullName(user);

  const block = (
    <button
      ref={trigger}
      type="button"
      aria-haspopup="menu"
      aria-expanded={open}
      aria-label={expanded ? undefined : name}
      onClick={() => setOpen((shown) => !shown)}
      className={cn(
        "flex w-full items-center gap-3 rounded-lg p-2 text-left hover:bg-sidebar-accent",
        !expanded && "justify-center",
        open && "bg-sidebar-accent",
      )}
    >
      <span className="flex h-9 w-9 shrink-0 items-center justify-center rounded-full bg-linear-to-br from-blue-500 to-blue-700 text-sm font-semibold text-white">
        {initials(user)}
      </span>
      {expanded && (
        <>
          <span className="min-w-0 flex-1">
            <span className="block truncate text-sm font-medium" title={name}>
              {name}
            </span>
            <span className="block truncate text-xs text-muted-foreground" title={tenant ? tenant.name : "Demo Company"}>
              {tenant ? tenant.name : "Demo Company"}
            </span>
          </span>
          <ChevronUp className="h-4 w-4 shrink-0 text-muted-foreground" aria-hidden />
        </>
      )}
    </button>
  );

  return (
    <>
      {expanded ? block : <Tooltip label={name}>{block}</Tooltip>}
      {open && (
        <Menu anchor={trigger} onClose={close} label="Account">
          <MenuLabel>My Account</MenuLabel>
          <MenuSeparator />
          <SubMenu icon={themeIcon(theme)} label="Theme">
            {THEMES.map((choice) => (
              <MenuRadioItem
                key={choice.theme}
                checked={theme === choice.theme}
                onSelect={() => setTheme(choice.theme)}
              >
                {choice.label}
              </MenuRadioItem>
            ))}
          </SubMenu>
          <MenuSeparator />
          {memberships.length > 0 ? (
            <SubMenu icon={Building} label="Switch Organization">
              {memberships.map((membership) => (
                <MenuCheckItem
                  key={membership.tenant_id}
                  checked={membership.is_primary}
                  onSelect={() => switchOrganization(membership.tenant_id)}
                >
                  {membership.tenant_name}
                </MenuCheckItem>
              ))}
              <MenuSeparator />
              <MenuItem icon={Plus} onSelect={() => setCreating(true)}>
                Create Organization
              </MenuItem>
            </SubMenu>
          ) : (
            <MenuItem icon={Plus} onSelect={() => setCreating(true)}>
              Create Organization
            </MenuItem>
          )}
          <MenuSeparator />
          <MenuItem
            icon={LogOut}
            onSelect={() => void logout()}
            className="text-red-600 hover:bg-red-500/10 dark:text-red-400"
          >
            Log out
          </MenuItem>
        </Menu>
      )}
      <CreateOrganizationDialog open={creating} onClose={closeCreate} onCreated={onOrganizationCreated} />
    </>
  );
}
