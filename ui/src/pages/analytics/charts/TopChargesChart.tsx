// "Most Common Charges": the top charges of the chosen charge-based case types. The top ten of
// no chosen type is in the bundle; any other choice asks its own list.

import { analyticsGetTopCharges } from "../../../api/commands";
import type { ChartDataPoint } from "../../../api/types";
import type { AnalyticsFilters } from "../analyticsFilters";
import { expectShape, isRecord, isTextList, useStoredOptions, type StoredOptions } from "../storedOptions";
import { useChartSource, type ChartSource } from "../useChartSource";
import { CaseTypeChecklist, OptionSelect, PanelButton } from "./ChartControls";
import { ChartFrame } from "./ChartFrame";
import { HorizontalBars, type HorizontalBarsLook } from "./TopBarsChart";

export const CHARGE_CASE_TYPES = ["Criminal", "Traffic", "Non-Traffic"];
const LIMITS = [10, 15, 20, 25].map((n) => [n, `Top ${n}`] as const);
const LOOK: HorizontalBarsLook = { height: 400, labelWidth: 180, labelLength: 30, labelSize: 11, color: "#F59E0B" };

export interface TopChargesOptions {
  limit: number;
  selectedCaseTypes: string[];
}

export const TOP_CHARGES_OPTIONS: StoredOptions<TopChargesOptions> = {
  key: "zizivido-analytics-top-charges",
  defaults: { limit: 10, selectedCaseTypes: [] },
  read: (stored) => {
    expectShape(isRecord(stored), "an object");
    const options = stored as unknown as TopChargesOptions;
    expectShape(typeof options.limit === "number" && isTextList(options.selectedCaseTypes), "the options");
    return options;
  },
  loadWarning: "Failed to load top charges settings:",
  saveWarning: "Failed to save top charges settings:",
};

export function TopChargesChart({ filters, bundle }: { filters: AnalyticsFilters; bundle: ChartSource<ChartDataPoint[]> }) {
  const [options, setOptions] = useStoredOptions(TOP_CHARGES_OPTIONS);
  const { limit, selectedCaseTypes: selected } = options;
  const sent = { ...filters, case_types: selected.length > 0 ? selected : CHARGE_CASE_TYPES };
  const source = useChartSource(limit === 10 && selected.length === 0, bundle, {
    queryKey: ["analytics", "top-charges", sent, limit],
    queryFn: () => analyticsGetTopCharges(sent, limit),
  });
  const points = source.data ?? [];
  const count = selected.length;

  const controls = (
    <>
      <OptionSelect label="Number of charges" value={limit} options={LIMITS} onChange={(n) => setOptions({ ...options, limit: n })} />
      <PanelButton text={count === 0 ? "Case Types" : `${count} ${count === 1 ? "Type" : "Types"}`} label="Charge case types" on={count > 0}>
        <CaseTypeChecklist
          heading="Filter by Case Type"
          types={CHARGE_CASE_TYPES}
          selected={selected}
          onChange={(selectedCaseTypes) => setOptions({ ...options, selectedCaseTypes })}
        />
      </PanelButton>
    </>
  );

  return (
    <ChartFrame
      title="Most Common Charges"
      height={LOOK.height}
      state={source}
      empty={points.length === 0}
      emptyMessage="No charge data available"
      emptyHint="Try selecting Criminal or Traffic case types"
      actions={controls}
    >
      <HorizontalBars points={points} look={LOOK} />
    </ChartFrame>
  );
}
