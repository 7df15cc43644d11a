// The presort choices of the export dialog and the live preview with the presort quota.

import { useId } from "react";
import { TriangleAlert } from "lucide-react";
import type { MailClass, PresortPreview, PresortQuotaCheck } from "../../api/types";
import { formatCount } from "../../lib/format";
import type { ExportRun } from "./exportRun";
import { CheckRow } from "./RunDialog";

const MAIL_CLASSES: [MailClass, string][] = [
  ["first-class", "First-Class (500 min)"],
  ["marketing", "Marketing (200 min)"],
];

function PreviewView({ preview, quota }: { preview: PresortPreview; quota: PresortQuotaCheck | null }) {
  const tiles: [string, number | undefined][] = [
    ["5-Digit:", preview.five_digit_count],
    ["3-Digit:", preview.three_digit_count],
    ["AADC:", preview.aadc_count],
    ["Mixed:", preview.mixed_count],
  ];
  const warning = !preview.meets_minimum ? preview.warnings?.[0] : undefined;
  const savings = preview.estimated_savings_percent ?? 0;
  return (
    <div className="space-y-2" aria-label="Presort preview">
      {warning && (
        <p className="flex items-start gap-2 text-amber-700 dark:text-amber-400">
          <TriangleAlert className="mt-0.5 h-4 w-4 shrink-0" aria-hidden />
          {warning}
        </p>
      )}
      <div className="grid grid-cols-4 gap-2">
        {tiles.map(([label, count]) => (
          <div key={label} className="rounded-md border border-border p-2 text-center text-xs">
            <span className="text-muted-foreground">{label}</span> <span className="font-semibold">{formatCount(count ?? 0)}</span>
          </div>
        ))}
      </div>
      <p className="flex flex-wrap gap-x-4 text-xs">
        <span>{`Total pieces: ${formatCount(preview.total_pieces)}`}</span>
        {savings > 0 && <span className="text-green-700 dark:text-green-400">{`~${Math.round(savings)}% savings`}</span>}
        {preview.excluded_count > 0 && <span>{`Excluded: ${formatCount(preview.excluded_count)}`}</span>}
      </p>
      {quota && (
        <p className="text-xs text-muted-foreground">
          {quota.daily_remaining === null || quota.daily_remaining === undefined
            ? "Presort quota: Unlimited"
            : `Presort quota: ${formatCount(quota.daily_remaining)} remaining today`}
        </p>
      )}
    </div>
  );
}

export function PresortBlock({ run }: { run: ExportRun }) {
  const { presort, mailClass, excludeNonDeliverable, preview, previewLoading, quota } = run.state;
  const groupId = useId();
  return (
    <div className="space-y-3 rounded-lg border border-border p-3">
      <CheckRow
        checked={presort}
        onChange={run.setPresort}
        label="Enable USPS Presort"
        hint="Sort mail for bulk rate discounts (up to 40% savings)"
      />
      {presort && (
        <div className="space-y-3 pl-7">
          <div role="radiogroup" aria-labelledby={groupId} className="flex flex-wrap items-center gap-4">
            <span id={groupId} className="font-medium">
              Mail Class:
            </span>
            {MAIL_CLASSES.map(([value, label]) => (
              <label key={value} className="flex cursor-pointer items-center gap-2">
                <input
                  type="radio"
                  name={groupId}
                  value={value}
                  className="accent-blue-600"
                  checked={mailClass === value}
                  onChange={() => run.setMailClass(value)}
                />
                {label}
              </label>
            ))}
          </div>
          <CheckRow
            checked={excludeNonDeliverable}
            onChange={run.setExcludeNonDeliverable}
            label="Exclude non-deliverable addresses"
          />
          {previewLoading ? (
            <p className="text-xs text-muted-foreground">Loading presort preview...</p>
          ) : (
            preview && <PreviewView preview={preview} quota={quota} />
          )}
        </div>
      )}
    </div>
  );
}
