// AppStore: the client state shared between pages. One store per page load; a component that
// reads a field is redrawn when that field changes. Sets are never changed in place: every
// action builds a new one.

import { create } from "zustand";
import type {
  EnrichmentProvider,
  InvitationWithDetails,
  Lead,
  LeadFilter,
  LeadId,
  Tenant,
  User,
} from "../api/types";
import { DEFAULT_FILTER } from "./defaultFilter";
import {
  loadEnrichmentProvider,
  loadFilter,
  saveEnrichmentProvider,
  saveFilter,
} from "./storedSettings";

export type View =
  | "dashboard"
  | "explorer"
  | "claimed"
  | "storage"
  | "analytics"
  | "letter-generator"
  | "settings"
  | "dev";

export type SettingsTab =
  | "general"
  | "export-rules"
  | "integrations"
  | "team"
  | "tenant"
  | "user"
  | "about";

export type SidebarMode = "expanded" | "icons" | "hidden";

const NEXT_SIDEBAR_MODE: Record<SidebarMode, SidebarMode> = {
  expanded: "icons",
  icons: "hidden",
  hidden: "expanded",
};

export interface AppStore {
  user: User | null;
  tenant: Tenant | null;
  currentView: View;
  settingsTab: SettingsTab | null;
  sidebarMode: SidebarMode;
  filter: LeadFilter;
  selectedLeadIds: ReadonlySet<LeadId>;
  selectedLead: Lead | null;
  claimedLeadIds: ReadonlySet<LeadId>;
  pendingInvites: InvitationWithDetails[];
  inviteBannerDismissed: boolean;
  updateAvailable: boolean;
  updateVersion: string | null;
  updateBannerDismissed: boolean;
  enrichmentProvider: EnrichmentProvider;

  setUser: (user: User | null) => void;
  setTenant: (tenant: Tenant | null) => void;
  setCurrentView: (view: View) => void;
  setSettingsTab: (tab: SettingsTab | null) => void;
  setSidebarMode: (mode: SidebarMode) => void;
  cycleSidebarMode: () => void;
  setFilter: (filter: LeadFilter) => void;
  updateFilter: (fields: Partial<LeadFilter>) => void;
  resetFilter: () => void;
  toggleLeadSelection: (leadId: LeadId) => void;
  selectAllLeads: (leadIds: Iterable<LeadId>) => void;
  clearSelection: () => void;
  setSelectedLead: (lead: Lead | null) => void;
  setClaimedLeadIds: (leadIds: Iterable<LeadId>) => void;
  addClaimedLeadIds: (leadIds: Iterable<LeadId>) => void;
  setPendingInvites: (invites: InvitationWithDetails[]) => void;
  removePendingInvite: (invitationId: string) => void;
  dismissInviteBanner: () => void;
  setUpdateAvailable: (available: boolean, version?: string | null) => void;
  dismissUpdateBanner: () => void;
  setEnrichmentProvider: (provider: EnrichmentProvider) => void;
  /** Returns the fields bound to a session to their initial values; the rest stay. */
  resetSessionState: () => void;
}

/** What a new session starts from, so that nothing of the previous one shows. */
function sessionInitialState() {
  return {
    user: null,
    tenant: null,
    selectedLeadIds: new Set<LeadId>(),
    selectedLead: null,
    claimedLeadIds: new Set<LeadId>(),
    pendingInvites: [],
    inviteBannerDismissed: false,
  };
}

export const useAppStore = create<AppStore>()((set, get) => {
  const storeFilter = (filter: LeadFilter) => {
    set({ filter });
    saveFilter(filter);
  };

  return {
    ...sessionInitialState(),
    currentView: "dashboard",
    settingsTab: null,
    sidebarMode: "icons",
    filter: loadFilter(),
    updateAvailable: false,
    updateVersion: null,
    updateBannerDismissed: false,
    enrichmentProvider: loadEnrichmentProvider(),

    setUser: (user) => set({ user }),
    setTenant: (tenant) => set({ tenant }),
    setCurrentView: (currentView) => set({ currentView }),
    setSettingsTab: (settingsTab) => set({ settingsTab }),
    setSidebarMode: (sidebarMode) => set({ sidebarMode }),
    cycleSidebarMode: () => set({ sidebarMode: NEXT_SIDEBAR_MODE[get().sidebarMode] }),

    setFilter: (filter) => storeFilter(filter),
    // A field given as undefined is removed, so a cleared value leaves no key behind.
    updateFilter: (fields) => {
      const merged: LeadFilter = { ...get().filter, ...fields };
      for (const [key, value] of Object.entries(fields)) if (value === undefined) delete merged[key];
      storeFilter(merged);
    },
    resetFilter: () => storeFilter(DEFAULT_FILTER),

    toggleLeadSelection: (leadId) => {
      const next = new Set(get().selectedLeadIds);
      if (!next.delete(leadId)) next.add(leadId);
      set({ selectedLeadIds: next });
    },
    selectAllLeads: (leadIds) => set({ selectedLeadIds: new Set(leadIds) }),
    clearSelection: () => set({ selectedLeadIds: new Set() }),
    setSelectedLead: (selectedLead) => set({ selectedLead }),

    setClaimedLeadIds: (leadIds) => set({ claimedLeadIds: new Set(leadIds) }),
    addClaimedLeadIds: (leadIds) =>
      set({ claimedLeadIds: new Set([...get().claimedLeadIds, ...leadIds]) }),

    setPendingInvites: (pendingInvites) => set({ pendingInvites }),
    removePendingInvite: (invitationId) =>
      set({ pendingInvites: get().pendingInvites.filter((invite) => invite.id !== invitationId) }),
    dismissInviteBanner: () => set({ inviteBannerDismissed: true }),

    setUpdateAvailable: (updateAvailable, version) =>
      set({ updateAvailable, updateVersion: version ? version : null, updateBannerDismissed: false }),
    dismissUpdateBanner: () => set({ updateBannerDismissed: true }),

    setEnrichmentProvider: (enrichmentProvider) => {
      set({ enrichmentProvider });
      saveEnrichmentProvider(enrichmentProvider);
    },

    resetSessionState: () => set(sessionInitialState()),
  };
});
