// The Lead Explorer: filter panel, toolbar, the "hide claimed" switch, the active filters, the
// results table with its paging footer, the open lead's detail panel, and the dialogs for
// claiming and for saved searches. The working filter, the selection, the open lead and the
// claimed ids live in the store; the rest starts over each time the page is shown. Where the
// page is too narrow for the filter panel and the detail panel beside the table, opening one
// of them closes the other.

import { useEffect, useRef, useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { Filter, SquareCheckBig } from "lucide-react";
import {
  getClaimedLeadIds,
  getContextualFilterOptions,
  getFilterOptions,
  getLeadIdsFiltered,
  getLeads,
  getSavedSearches,
} from "../../api/commands";
import { errorText } from "../../api/bridge";
import type { Lead, LeadFilter } from "../../api/types";
import { Button, PRESSED_LOOK } from "../../components/Button";
import { PageButtons } from "../../components/PageButtons";
import { Switch } from "../../components/Switch";
import { Tooltip } from "../../components/Tooltip";
import { cn } from "../../lib/cn";
import { countOf, formatCount } from "../../lib/format";
import { useElementWidth } from "../../lib/useElementWidth";
import { ActiveFilters } from "./ActiveFilters";
import { useAppStore } from "../../store/appStore";
import { ClaimDialog } from "./ClaimDialog";
import {
  contextualFilter,
  contextualKey,
  effectiveFilter,
  isCriminalLike,
  nextSort,
  NO_SORT,
  sortArguments,
  type SortKey,
} from "./explorerFilter";
import { filterChips } from "./filterChips";
import { FilterPanel } from "./FilterPanel";
import { LeadDetailPanel } from "./LeadDetailPanel";
import { LeadsTable } from "./LeadsTable";
import { SAVED_SEARCHES_KEY, SaveSearchDialog, SavedSearchesDialog } from "./SavedSearchDialogs";
import { useClaimRun } from "./useClaimRun";

export const PAGE_SIZES = [10, 25, 50, 100] as const;

const FILTER_OPTIONS_FRESH_FOR = 300_000;
const CONTEXTUAL_OPTIONS_FRESH_FOR = 60_000;
// The page width from which the filter panel, the table and the detail panel fit side by side.
export const BOTH_PANELS_FROM = 1180;

type SelectionScope = "none" | "page" | "all";
type OpenDialog = "save" | "saved" | null;

/** Whether a key press happens while the user types into a field. */
function typingInField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.tagName === "INPUT" || target.tagName === "TEXTAREA" || target.isContentEditable;
}

export function LeadExplorerPage() {
  const filter = useAppStore((state) => state.filter);
  const setFilter = useAppStore((state) => state.setFilter);
  const updateFilter = useAppStore((state) => state.updateFilter);
  const resetFilter = useAppStore((state) => state.resetFilter);
  const selectedLeadIds = useAppStore((state) => state.selectedLeadIds);
  const toggleLeadSelection = useAppStore((state) => state.toggleLeadSelection);
  const selectAllLeads = useAppStore((state) => state.selectAllLeads);
  const clearSelection = useAppStore((state) => state.clearSelection);
  const selectedLead = useAppStore((state) => state.selectedLead);
  const setSelectedLead = useAppStore((state) => state.setSelectedLead);
  const claimedLeadIds = useAppStore((state) => state.claimedLeadIds);
  const setClaimedLeadIds = useAppStore((state) => state.setClaimedLeadIds);

  const [pageSize, setPageSize] = useState<number>(25);
  const [panelShown, setPanelShown] = useState(true);
  const [advancedShown, setAdvancedShown] = useState(false);
  const [hideClaimed, setHideClaimed] = useState(true);
  const [sort, setSort] = useState(NO_SORT);
  const [scope, setScope] = useState<SelectionScope>("none");
  const [dialog, setDialog] = useState<OpenDialog>(null);
  const [selectAllError, setSelectAllError] = useState<string | null>(null);
  const claim = useClaimRun();
  const page = useRef<HTMLDivElement>(null);
  const roomForBoth = useElementWidth(page) >= BOTH_PANELS_FROM;
  const filtersShown = panelShown && (roomForBoth || !selectedLead);

  const filterOptions = useQuery({
    queryKey: ["filter-options"],
    queryFn: getFilterOptions,
    staleTime: FILTER_OPTIONS_FRESH_FOR,
  });

  const firstCaseType = filter.case_types?.[0];
  const contextualOptions = useQuery({
    queryKey: ["contextual-filter-options", contextualKey(filter)],
    queryFn: () => getContextualFilterOptions(contextualFilter(filter)),
    staleTime: CONTEXTUAL_OPTIONS_FRESH_FOR,
    enabled: advancedShown && isCriminalLike(firstCaseType),
  });

  const claimedIds = useQuery({ queryKey: ["claimed-lead-ids"], queryFn: getClaimedLeadIds });
  useEffect(() => {
    if (claimedIds.data) setClaimedLeadIds(claimedIds.data);
  }, [claimedIds.data, setClaimedLeadIds]);

  const searched = effectiveFilter(filter, hideClaimed, claimedIds.data);
  const searchedText = JSON.stringify(searched);

  // The page index belongs to one search, order and page size; another one starts at the first
  // page.
  const chargeColumn = (filter.case_types ?? []).includes("Criminal");
  // A sort on the claim amount while its column shows the primary charge would sort by a
  // column no longer shown: the table is then unsorted.
  const shownSort = chargeColumn && sort.column === "claim_amount" ? NO_SORT : sort;
  const sortArgs = sortArguments(shownSort);
  const resetKey = `${searchedText}|${pageSize}|${JSON.stringify(sortArgs)}`;
  const [paging, setPaging] = useState({ key: resetKey, index: 0 });
  // Forgotten at once, so that coming back to an earlier search starts at its first page too.
  if (paging.key !== resetKey) setPaging({ key: resetKey, index: 0 });
  const pageIndex = paging.key === resetKey ? paging.index : 0;
  const setPageIndex = (index: number) => setPaging({ key: resetKey, index });

  // The selection belongs to the filter as the user set it: leads that a claim hides leave the
  // selection as they are claimed, and the others stay selected.
  const selectionKey = `${JSON.stringify(filter)}|${hideClaimed}|${pageSize}`;
  useEffect(() => {
    clearSelection();
    setScope("none");
    setSelectAllError(null);
  }, [selectionKey, clearSelection]);

  const leads = useQuery({
    queryKey: ["leads", searchedText, pageIndex, pageSize, sortArgs.sortBy ?? null, sortArgs.sortOrder ?? null],
    queryFn: () => getLeads(searched, pageSize, pageIndex * pageSize, sortArgs),
    enabled: claimedIds.isSuccess || !hideClaimed,
  });

  const savedSearches = useQuery({ queryKey: SAVED_SEARCHES_KEY, queryFn: getSavedSearches });

  const rows = leads.data?.leads ?? [];
  const total = leads.data?.total ?? 0;
  const pageCount = Math.ceil(total / pageSize);
  const loading = leads.isLoading || (hideClaimed && claimedIds.isLoading);
  const selectedCount = selectedLeadIds.size;
  const pageChecked = rows.length > 0 && selectedCount === rows.length;
  const offerAll = scope === "page" && selectedCount === rows.length && total > rows.length;

  const changeFilter = (fields: Partial<LeadFilter>) => {
    updateFilter(fields);
    setPageIndex(0);
  };
  const clearFilters = () => {
    resetFilter();
    setSort(NO_SORT);
    setPageIndex(0);
  };
  const applySavedSearch = (saved: LeadFilter) => {
    setFilter(saved);
    setDialog(null);
    setPageIndex(0);
  };

  const toggleLead = (lead: Lead) => {
    toggleLeadSelection(lead.id);
    setScope("none");
  };
  const togglePage = () => {
    if (pageChecked && scope === "page") {
      clearSelection();
      setScope("none");
    } else {
      selectAllLeads(rows.map((lead) => lead.id));
      setScope("page");
    }
  };
  const selectAllMatching = async () => {
    setSelectAllError(null);
    try {
      const ids = await getLeadIdsFiltered(searched);
      selectAllLeads(ids ?? []);
      setScope("all");
    } catch (error) {
      console.error("Failed to select all:", error);
      setSelectAllError(errorText(error));
    }
  };
  const clearSelected = () => {
    clearSelection();
    setScope("none");
  };

  const canClaim = selectedCount > 0 && !claim.isClaiming;
  const openClaim = () => {
    if (canClaim) claim.open();
  };

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (typingInField(event.target)) return;
      if (!(event.ctrlKey || event.metaKey)) return;
      const key = event.key.toLowerCase();
      if (key === "e") {
        event.preventDefault();
        if (useAppStore.getState().selectedLeadIds.size > 0) claim.open();
      } else if (key === "s") {
        event.preventDefault();
        setDialog("save");
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [claim.open]);

  const first = pageIndex * pageSize + 1;
  const last = Math.min((pageIndex + 1) * pageSize, total);
  // Every chip narrows the search, the case type (which cannot be removed) too.
  const clearable = filterChips(filter).length;
  const toggleFilters = () => {
    if (filtersShown) {
      setPanelShown(false);
    } else {
      setPanelShown(true);
      if (!roomForBoth) setSelectedLead(null);
    }
  };
  const emptyText = leads.isError
    ? `The search failed: ${errorText(leads.error)}`
    : hideClaimed && claimedIds.isError
      ? `Your claimed leads could not be read (${errorText(claimedIds.error)}); turn off "Hide claimed leads" to search.`
      : "No leads found. Try adjusting your filters.";

  return (
    <div ref={page} className="flex min-h-0 flex-1">
      {filtersShown && (
        <FilterPanel
          filter={filter}
          onChange={changeFilter}
          onClear={clearFilters}
          onOpenSavedSearches={() => setDialog("saved")}
          onOpenSaveSearch={() => setDialog("save")}
          options={filterOptions.data}
          optionsLoading={filterOptions.isLoading}
          contextual={contextualOptions.data}
          contextualLoading={contextualOptions.isLoading}
          advancedShown={advancedShown}
          onToggleAdvanced={() => setAdvancedShown((shown) => !shown)}
        />
      )}

      <section aria-label="Leads" className="flex min-w-0 flex-1 flex-col">
        <div className="flex flex-wrap items-center gap-3 border-b border-border px-4 py-3">
          <Button
            variant="outline"
            aria-pressed={filtersShown}
            onClick={toggleFilters}
            className={cn("px-3 py-1.5", filtersShown && PRESSED_LOOK)}
          >
            <Filter className="h-4 w-4" aria-hidden />
            Filters
            {clearable > 0 && (
              <span className="rounded-full bg-blue-600 px-1.5 text-xs leading-4 text-white" aria-label={`${clearable} active`}>
                {clearable}
              </span>
            )}
          </Button>
          <span className="text-sm text-muted-foreground">
            <span className="font-semibold text-foreground">{formatCount(total)}</span> {total === 1 ? "lead" : "leads"} found
          </span>
          {selectedCount > 0 && (
            <div className="flex items-center gap-2 text-sm">
              <span role="status" className="font-medium text-blue-600 dark:text-blue-400">
                {scope === "all"
                  ? `All ${formatCount(selectedCount)} matching selected`
                  : `${formatCount(selectedCount)} selected`}
              </span>
              {offerAll && (
                <button type="button" onClick={() => void selectAllMatching()} className="text-blue-600 hover:underline dark:text-blue-400">
                  Select all {formatCount(total)} matching
                </button>
              )}
              <button type="button" onClick={clearSelected} className="text-muted-foreground hover:text-foreground">
                Clear
              </button>
            </div>
          )}
          {selectAllError && (
            <span role="alert" className="text-sm text-red-600 dark:text-red-400">
              Selecting all matching leads failed: {selectAllError}
            </span>
          )}
          <div className="ml-auto">
            <Tooltip label="Claim selected leads (Ctrl+E)" side="bottom">
              <Button variant="success" onClick={openClaim} disabled={!canClaim} className="px-3 py-1.5">
                <SquareCheckBig className="h-4 w-4" aria-hidden />
                {claim.isClaiming ? "Claiming..." : "Claim Selected"}
              </Button>
            </Tooltip>
          </div>
        </div>

        <div className="flex items-center gap-3 border-b border-border px-4 py-2 text-sm">
          <span id="hide-claimed-label">Hide claimed leads</span>
          <Switch checked={hideClaimed} labelledBy="hide-claimed-label" onClick={() => setHideClaimed((on) => !on)} />
          {hideClaimed && claimedLeadIds.size > 0 && (
            <span className="text-muted-foreground">{countOf(claimedLeadIds.size, "claimed lead")} hidden</span>
          )}
        </div>

        <ActiveFilters filter={filter} onChange={changeFilter} onClearAll={clearFilters} />

        <div className="@container min-h-0 flex-1 overflow-auto">
          <LeadsTable
            leads={rows}
            loading={loading}
            emptyText={emptyText}
            selectedIds={selectedLeadIds}
            claimedIds={claimedLeadIds}
            openLeadId={selectedLead?.id ?? null}
            chargeColumn={chargeColumn}
            sort={shownSort}
            onSort={(column: SortKey) => setSort((current) => nextSort(current, column))}
            pageChecked={pageChecked}
            onTogglePage={togglePage}
            onToggleLead={toggleLead}
            onOpenLead={setSelectedLead}
          />
        </div>

        <div className="flex flex-wrap items-center justify-between gap-3 border-t border-border px-4 py-3 text-sm">
          <span className="text-muted-foreground">
            {total === 0 ? "Showing 0 of 0" : `Showing ${formatCount(first)} - ${formatCount(last)} of ${formatCount(total)}`}
          </span>
          <div className="flex items-center gap-3">
            <label className="flex items-center gap-2 text-muted-foreground">
              Rows:
              <select
                className="select py-1 pl-2 text-sm"
                value={pageSize}
                onChange={(event) => setPageSize(Number(event.target.value))}
              >
                {PAGE_SIZES.map((size) => (
                  <option key={size} value={size}>
                    {size}
                  </option>
                ))}
              </select>
            </label>
            <PageButtons pageIndex={pageIndex} pageCount={pageCount} total={total} onPage={setPageIndex} />
          </div>
        </div>
      </section>

      {selectedLead && (
        <LeadDetailPanel
          lead={selectedLead}
          onClose={() => setSelectedLead(null)}
        />
      )}

      <SaveSearchDialog open={dialog === "save"} filter={filter} onClose={() => setDialog(null)} />
      <SavedSearchesDialog
        open={dialog === "saved"}
        searches={savedSearches.data ?? []}
        onApply={applySavedSearch}
        onClose={() => setDialog(null)}
      />
      <ClaimDialog
        selectedCount={selectedCount}
        status={claim.state.status}
        error={claim.state.error}
        result={claim.state.result}
        progress={claim.state.progress}
        onConfirm={() => void claim.start()}
        onClose={claim.close}
      />
    </div>
  );
}
