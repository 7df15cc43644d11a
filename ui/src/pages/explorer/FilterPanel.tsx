// The Lead Explorer's filter panel. Every control writes its keys through `onChange`; which
// advanced controls show depends on the chosen case type.

import { useEffect, useState, type ReactNode } from "react";
import { ChevronDown, FolderOpen, RotateCcw, Save, Search } from "lucide-react";
import type { ContextualFilterOptions, FilterOptions, LeadFilter } from "../../api/types";
import { PRESSED_LOOK } from "../../components/Button";
import { Tooltip } from "../../components/Tooltip";
import { DatePicker } from "../../components/filters/DatePicker";
import { DebouncedSearchInput } from "../../components/filters/DebouncedSearchInput";
import { FilterLabel } from "../../components/filters/FilterLabel";
import { MultiSelectFilter } from "../../components/filters/MultiSelectFilter";
import { StatutePicker } from "../../components/filters/StatutePicker";
import { TagInput } from "../../components/filters/TagInput";
import { cn } from "../../lib/cn";
import { caseTypeKey } from "../../lib/format";
import {
  ALL_TIME,
  CASE_TYPES,
  caseTypeChange,
  centsFromText,
  chosenCaseType,
  dollarsText,
  isCivil,
  isCriminalLike,
  isPartyBased,
  lastDays,
  QUICK_RANGES,
  quickRangeOf,
} from "./explorerFilter";

type FilterChange = (fields: Partial<LeadFilter>) => void;

/** An empty text removes the key. */
const textOrAbsent = (text: string) => (text ? text : undefined);

function HeadButton({ label, onClick, children }: { label: string; onClick: () => void; children: ReactNode }) {
  return (
    <Tooltip label={label} side="bottom">
      <button type="button" aria-label={label} onClick={onClick} className="rounded-md p-1.5 text-muted-foreground hover:bg-accent hover:text-foreground">
        {children}
      </button>
    </Tooltip>
  );
}

/** Dollars typed as text, stored as cents; the text stays as typed while it means the same amount. */
function AmountField({
  label,
  cents,
  onChange,
}: {
  label: string;
  cents: number | null | undefined;
  onChange: (cents: number | undefined) => void;
}) {
  const [text, setText] = useState(() => dollarsText(cents));
  useEffect(() => {
    setText((typed) => ((centsFromText(typed) ?? 0) === (cents ?? 0) ? typed : dollarsText(cents)));
  }, [cents]);
  return (
    <input
      type="text"
      inputMode="decimal"
      aria-label={label}
      placeholder={label}
      className="input"
      value={text}
      onChange={(event) => {
        setText(event.target.value);
        onChange(event.target.value === "" ? undefined : centsFromText(event.target.value));
      }}
    />
  );
}

/** A quick range button, pressed while the filter holds its range. */
function QuickRange({ label, pressed, onClick }: { label: string; pressed: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      aria-pressed={pressed}
      onClick={onClick}
      className={cn("rounded-md border px-2 py-1 text-xs", pressed ? cn(PRESSED_LOOK, "font-medium") : "border-border hover:bg-accent")}
    >
      {label}
    </button>
  );
}

/**
 * A date bound with its label above it and a way to clear it: beside it, the label left the
 * panel's width too little for a long date ("December 13th, 2025").
 */
function DateBound({
  label,
  name,
  value,
  onChange,
}: {
  label: string;
  name: string;
  value: string | null | undefined;
  onChange: (date: string | undefined) => void;
}) {
  return (
    <div className="flex flex-col gap-1">
      <span className="text-xs text-muted-foreground">{label}</span>
      <DatePicker label={name} placeholder={label} value={value} onChange={onChange} onClear={() => onChange(undefined)} />
    </div>
  );
}

export function FilterPanel({
  filter,
  onChange,
  onClear,
  onOpenSavedSearches,
  onOpenSaveSearch,
  options,
  optionsLoading,
  contextual,
  contextualLoading,
  advancedShown,
  onToggleAdvanced,
}: {
  filter: LeadFilter;
  onChange: FilterChange;
  onClear: () => void;
  onOpenSavedSearches: () => void;
  onOpenSaveSearch: () => void;
  options: FilterOptions | undefined;
  optionsLoading: boolean;
  contextual: ContextualFilterOptions | undefined;
  contextualLoading: boolean;
  advancedShown: boolean;
  onToggleAdvanced: () => void;
}) {
  const caseTypes: readonly string[] = options?.case_types ?? CASE_TYPES;
  // Either spelling of a case type shows as the choice the list offers.
  const chosen = chosenCaseType(filter);
  const caseType = caseTypes.find((type) => caseTypeKey(type) === caseTypeKey(chosen)) ?? chosen;
  const criminalLike = isCriminalLike(caseType);
  const quick = quickRangeOf(filter);
  const allTime = !filter.filing_date_from && !filter.filing_date_to;

  return (
    <aside aria-label="Filters" className="flex h-full w-72 shrink-0 flex-col border-r border-border bg-background 2xl:w-80">
      <div className="flex items-center justify-between border-b border-border px-4 py-3">
        <h2 className="text-base font-semibold">Filters</h2>
        <div className="flex items-center gap-1">
          <HeadButton label="Saved Searches" onClick={onOpenSavedSearches}>
            <FolderOpen className="h-4 w-4" aria-hidden />
          </HeadButton>
          <HeadButton label="Save Search (Ctrl+S)" onClick={onOpenSaveSearch}>
            <Save className="h-4 w-4" aria-hidden />
          </HeadButton>
          <HeadButton label="Clear Filters" onClick={onClear}>
            <RotateCcw className="h-4 w-4" aria-hidden />
          </HeadButton>
        </div>
      </div>

      <div className="flex flex-1 flex-col gap-4 overflow-y-auto p-4">
        <div>
          <label htmlFor="explorer-case-type">
            <FilterLabel>Case Type</FilterLabel>
          </label>
          <div className="relative">
            <select
              id="explorer-case-type"
              className="input select"
              value={caseType}
              onChange={(event) => onChange(caseTypeChange(event.target.value))}
            >
              <option value="" disabled hidden>
                Select case type
              </option>
              {!caseTypes.includes(caseType) && <option value={caseType}>{caseType}</option>}
              {caseTypes.map((type) => (
                <option key={type} value={type}>
                  {type}
                </option>
              ))}
            </select>
          </div>
        </div>

        <div>
          <FilterLabel>Search</FilterLabel>
          <DebouncedSearchInput
            label="Search"
            icon={<Search className="h-4 w-4" aria-hidden />}
            placeholder="Docket #, caption..."
            value={filter.search_text ?? ""}
            onChange={(text) => onChange({ search_text: textOrAbsent(text) })}
          />
        </div>

        <MultiSelectFilter
          label="Case Status"
          options={options?.case_statuses ?? []}
          selected={filter.case_statuses ?? []}
          loading={optionsLoading}
          onChange={(case_statuses) => onChange({ case_statuses })}
        />

        <button
          type="button"
          aria-expanded={advancedShown}
          onClick={onToggleAdvanced}
          className="flex items-center gap-1 self-start text-sm font-medium text-blue-600 hover:underline dark:text-blue-400"
        >
          <ChevronDown className={cn("h-4 w-4 transition-transform", advancedShown && "rotate-180")} aria-hidden />
          {advancedShown ? "Hide Advanced Filters" : "Show Advanced Filters"}
        </button>

        {advancedShown && (
          <div className="flex flex-col gap-4">
            <MultiSelectFilter
              label="Counties"
              options={options?.counties ?? []}
              selected={filter.counties ?? []}
              loading={optionsLoading}
              onChange={(counties) => onChange({ counties })}
            />

            {criminalLike && (
              <>
                <StatutePicker
                  statutes={contextual?.statutes ?? []}
                  selected={filter.statutes ?? []}
                  loading={contextualLoading}
                  onChange={(statutes) => onChange({ statutes })}
                />
                <MultiSelectFilter
                  label="Arresting Agency"
                  options={contextual?.arresting_agencies ?? []}
                  selected={filter.arresting_agencies ?? []}
                  loading={contextualLoading}
                  onChange={(arresting_agencies) => onChange({ arresting_agencies })}
                />
                <MultiSelectFilter
                  label="Township"
                  options={contextual?.townships ?? []}
                  selected={filter.townships ?? []}
                  loading={contextualLoading}
                  onChange={(townships) => onChange({ townships })}
                />
              </>
            )}

            {isPartyBased(caseType) && (
              <TagInput
                label="Plaintiff Names"
                tags={filter.plaintiff_names ?? []}
                placeholder="Type and press Enter..."
                help="Press Enter, Tab, or comma to add. Matches any keyword."
                onChange={(plaintiff_names) => onChange({ plaintiff_names })}
              />
            )}

            {isCivil(caseType) && (
              <div>
                <FilterLabel>Claim Amount Range ($)</FilterLabel>
                <div className="flex items-center gap-2">
                  <AmountField label="Min" cents={filter.claim_amount_min} onChange={(claim_amount_min) => onChange({ claim_amount_min })} />
                  <span className="text-muted-foreground">-</span>
                  <AmountField label="Max" cents={filter.claim_amount_max} onChange={(claim_amount_max) => onChange({ claim_amount_max })} />
                </div>
              </div>
            )}

            <MultiSelectFilter
              label="Court"
              options={options?.courts ?? []}
              selected={filter.courts ?? []}
              loading={optionsLoading}
              onChange={(courts) => onChange({ courts })}
            />

            <div>
              <FilterLabel>Filing Date</FilterLabel>
              <div className="mb-2 flex flex-wrap gap-1">
                {QUICK_RANGES.map((days) => (
                  <QuickRange key={days} label={`Last ${days} Days`} pressed={quick === days} onClick={() => onChange(lastDays(days))} />
                ))}
                <QuickRange label="All Time" pressed={allTime} onClick={() => onChange(ALL_TIME)} />
              </div>
              <div className="flex flex-col gap-2">
                <DateBound
                  label="From"
                  name="Filing Date From"
                  value={filter.filing_date_from}
                  onChange={(filing_date_from) => onChange({ filing_date_from })}
                />
                <DateBound
                  label="To"
                  name="Filing Date To"
                  value={filter.filing_date_to}
                  onChange={(filing_date_to) => onChange({ filing_date_to })}
                />
              </div>
            </div>

            <div>
              <FilterLabel>Next Hearing</FilterLabel>
              <div className="flex flex-col gap-2">
                <DateBound
                  label="From"
                  name="Next Hearing From"
                  value={filter.next_hearing_from}
                  onChange={(next_hearing_from) => onChange({ next_hearing_from })}
                />
                <DateBound
                  label="To"
                  name="Next Hearing To"
                  value={filter.next_hearing_to}
                  onChange={(next_hearing_to) => onChange({ next_hearing_to })}
                />
              </div>
            </div>

            <div>
              <FilterLabel>Defendant Name</FilterLabel>
              <DebouncedSearchInput
                label="Defendant Name"
                placeholder="Search defendant..."
                value={filter.defendant_name ?? ""}
                onChange={(text) => onChange({ defendant_name: textOrAbsent(text) })}
              />
            </div>

            {criminalLike && (
              <MultiSelectFilter
                label="Charge Grade"
                options={options?.charge_grades ?? []}
                selected={filter.charge_grades ?? []}
                loading={optionsLoading}
                onChange={(charge_grades) => onChange({ charge_grades })}
              />
            )}
          </div>
        )}
      </div>
    </aside>
  );
}
