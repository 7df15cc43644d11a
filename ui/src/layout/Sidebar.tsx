// The navigation at the window's left: the pages, the sidebar's three modes (expanded, icons,
// hidden) and the account block. It reads the user's memberships and whether the user is a
// developer each time it is created; only a developer sees "Dev Tools".

import { ChevronRight, ChevronsLeft, PanelLeftClose, PanelLeftOpen, Scale } from "lucide-react";
import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { devCheckAccess, getUserTenants } from "../api/commands";
import type { UserTenant } from "../api/types";
import { Tooltip } from "../components/Tooltip";
import { cn } from "../lib/cn";
import { useAppStore } from "../store/appStore";
import { AccountMenu } from "./AccountMenu";
import { DEV_ENTRY, NAV_ENTRIES, type NavEntry } from "./navigation";

const WIDTH = { expanded: "w-64", icons: "w-16", hidden: "w-0 border-r-0" } as const;

function SettingsBadge({ compact }: { compact: boolean }) {
  const count = useAppStore((state) => state.pendingInvites.length);
  const updateAvailable = useAppStore((state) => state.updateAvailable);
  if (count === 0 && !updateAvailable) return null;
  return (
    <span
      data-testid="settings-badge"
      className={cn(
        "flex items-center justify-center rounded-full font-semibold text-white shadow-sm",
        updateAvailable ? "bg-linear-to-r from-purple-500 to-fuchsia-500" : "bg-blue-600",
        compact ? "absolute -top-1.5 -right-1.5 h-4 min-w-4 px-1 text-[10px]" : "ml-auto h-5 min-w-5 px-1.5 text-xs",
      )}
    >
      {count > 0 ? count : "!"}
    </span>
  );
}

function EntryButton({ entry, expanded }: { entry: NavEntry; expanded: boolean }) {
  const current = useAppStore((state) => state.currentView === entry.view);
  const setCurrentView = useAppStore((state) => state.setCurrentView);
  const dev = entry.view === "dev";
  const Icon = entry.icon;
  const icon = <Icon className={cn("h-5 w-5 shrink-0", dev && "h-4 w-4")} aria-hidden />;

  const button = (
    <button
      type="button"
      aria-label={expanded ? undefined : entry.label}
      aria-current={current ? "page" : undefined}
      onClick={() => setCurrentView(entry.view)}
      className={cn(
        "relative flex w-full items-center gap-3 rounded-lg text-sm font-medium",
        expanded ? "px-3 py-2" : "h-10 justify-center",
        current
          ? dev
            ? "bg-purple-500/10 text-purple-600 dark:bg-purple-500/20 dark:text-purple-400"
            : "bg-blue-500/10 text-blue-600 dark:bg-blue-500/20 dark:text-blue-400"
          : "text-sidebar-foreground/75 hover:bg-sidebar-accent hover:text-sidebar-accent-foreground",
      )}
    >
      <span className="relative flex items-center justify-center">
        {dev ? (
          <span className="-m-0.5 flex h-6 w-6 items-center justify-center rounded-md bg-linear-to-br from-purple-500/20 to-fuchsia-500/20 text-purple-600 dark:text-purple-400">
            {icon}
          </span>
        ) : (
          icon
        )}
        {entry.view === "settings" && !expanded && <SettingsBadge compact />}
      </span>
      {expanded && <span className="truncate">{entry.label}</span>}
      {entry.view === "settings" && expanded && <SettingsBadge compact={false} />}
    </button>
  );
  return expanded ? button : <Tooltip label={entry.label}>{button}</Tooltip>;
}

function IconButton({
  label,
  onClick,
  children,
}: {
  label: string;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <Tooltip label={label}>
      <button
        type="button"
        aria-label={label}
        onClick={onClick}
        className="flex h-9 w-9 items-center justify-center rounded-lg text-muted-foreground hover:bg-sidebar-accent hover:text-sidebar-accent-foreground"
      >
        {children}
      </button>
    </Tooltip>
  );
}

export function Sidebar() {
  const mode = useAppStore((state) => state.sidebarMode);
  const setSidebarMode = useAppStore((state) => state.setSidebarMode);
  const cycleSidebarMode = useAppStore((state) => state.cycleSidebarMode);
  const [memberships, setMemberships] = useState<UserTenant[]>([]);
  const [isDeveloper, setIsDeveloper] = useState(false);
  // Answers that arrive after the sidebar went away (a session ended) are dropped.
  const shown = useRef(true);

  const loadMemberships = useCallback(() => {
    getUserTenants().then(
      (list) => {
        if (shown.current) setMemberships(list ?? []);
      },
      (reason) => console.error("Failed to load user tenants:", reason),
    );
  }, []);

  useEffect(() => {
    shown.current = true;
    loadMemberships();
    devCheckAccess().then((allowed) => {
      if (shown.current) setIsDeveloper(allowed);
    });
    return () => {
      shown.current = false;
    };
  }, [loadMemberships]);

  const expanded = mode === "expanded";
  const entries = isDeveloper ? [...NAV_ENTRIES, DEV_ENTRY] : NAV_ENTRIES;

  return (
    <>
      <aside
        aria-label="Sidebar"
        className={cn(
          "flex h-full shrink-0 flex-col overflow-hidden border-r border-sidebar-border bg-sidebar text-sidebar-foreground transition-[width] duration-300",
          WIDTH[mode],
        )}
      >
        {mode !== "hidden" && (
          <>
            <div className={cn("flex h-16 shrink-0 items-center gap-3", expanded ? "px-4" : "justify-center")}>
              <span className="flex h-9 w-9 shrink-0 items-center justify-center rounded-lg bg-blue-600 text-white shadow-sm shadow-blue-600/30">
                <Scale className="h-5 w-5" aria-hidden />
              </span>
              {expanded && (
                <span className="min-w-0">
                  <span className="block truncate text-base leading-tight font-bold">Zizivido</span>
                  <span className="block truncate text-xs text-muted-foreground">Zuva Zudedur</span>
                </span>
              )}
            </div>

            <nav className={cn("flex flex-1 flex-col gap-1 overflow-y-auto py-3", expanded ? "px-3" : "px-2")}>
              {entries.map((entry) => (
                <EntryButton key={entry.view} entry={entry} expanded={expanded} />
              ))}
            </nav>

            <div className={cn("flex shrink-0 gap-1 px-3 pb-2", expanded ? "" : "flex-col items-center px-2")}>
              {expanded ? (
                <button
                  type="button"
                  onClick={() => setSidebarMode("icons")}
                  className="flex w-full items-center gap-3 rounded-lg px-3 py-2 text-sm text-muted-foreground hover:bg-sidebar-accent hover:text-sidebar-accent-foreground"
                >
                  <ChevronsLeft className="h-4 w-4" aria-hidden />
                  Collapse
                </button>
              ) : (
                <>
                  <IconButton label="Expand sidebar" onClick={() => setSidebarMode("expanded")}>
                    <PanelLeftOpen className="h-4 w-4" aria-hidden />
                  </IconButton>
                  <IconButton label="Hide sidebar" onClick={() => setSidebarMode("hidden")}>
                    <PanelLeftClose className="h-4 w-4" aria-hidden />
                  </IconButton>
                </>
              )}
            </div>

            <div className={cn("shrink-0 border-t border-sidebar-border", expanded ? "p-3" : "p-2")}>
              <AccountMenu expanded={expanded} memberships={memberships} onOrganizationCreated={loadMemberships} />
            </div>
          </>
        )}
      </aside>
      {/* The edge tab takes a strip of its own, so that it covers nothing of the page. */}
      {mode === "hidden" && (
        <div className="relative w-4 shrink-0">
          <div className="absolute top-[calc(50%-1.5rem)] left-0 z-40">
          <Tooltip label="Expand sidebar">
            <button
              type="button"
              aria-label="Expand sidebar"
              onClick={cycleSidebarMode}
              className="flex h-12 w-4 items-center justify-center rounded-r-md border border-l-0 border-sidebar-border bg-sidebar text-muted-foreground shadow-sm hover:w-5 hover:text-sidebar-foreground"
            >
              <ChevronRight className="h-3.5 w-3.5" aria-hidden />
            </button>
          </Tooltip>
          </div>
        </div>
      )}
    </>
  );
}
