// The page filter's controls: the filing-date range, and "Reset Filters" while the filter
// differs from the default.

import { format } from "date-fns";
import { Button } from "../../components/Button";
import { DateRangeFilter, type DateRange } from "../../components/filters/DateRangeFilter";
import { DATE_KEY_FORMAT, parseDateKey } from "../../components/filters/DatePicker";
import { filtersActive, type AnalyticsFilters } from "./analyticsFilters";

const dayText = (date: Date | undefined) => (date ? format(date, DATE_KEY_FORMAT) : null);

export function AnalyticsFilterBar({
  filters,
  onChange,
  onReset,
}: {
  filters: AnalyticsFilters;
  onChange: (filters: AnalyticsFilters) => void;
  onReset: () => void;
}) {
  const from = parseDateKey(filters.date_from);
  const range: DateRange | undefined = from ? { from, to: parseDateKey(filters.date_to) } : undefined;
  return (
    <div className="flex flex-wrap items-center gap-3" aria-label="Analytics filters" role="group">
      <DateRangeFilter
        label="Date Range"
        range={range}
        onChange={(chosen) => onChange({ ...filters, date_from: dayText(chosen?.from), date_to: dayText(chosen?.to) })}
      />
      {filtersActive(filters) && (
        <Button variant="ghost" className="px-3 py-1.5" onClick={onReset}>
          Reset Filters
        </Button>
      )}
    </div>
  );
}
