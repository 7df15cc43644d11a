// The "Export CSV" dialog of the Claimed Leads page: the choices, the destination, the export's
// progress and then its summary or its error.

import type { ReactNode } from "react";
import { Cloud, FileSpreadsheet, HardDrive, TriangleAlert, User } from "lucide-react";
import type { ExportRule, PresortStatistics } from "../../api/types";
import { ProgressBar, TimeLeft } from "../../components/ProgressBar";
import { countOf, formatCount } from "../../lib/format";
import { cn } from "../../lib/cn";
import { useAppStore } from "../../store/appStore";
import type { ExportOutcome, ExportRun, ExportState } from "./exportRun";
import { ExportRulesBlock } from "./ExportRulesBlock";
import { PresortBlock } from "./PresortBlock";
import { CheckRow, RunDialog, RunFooter, SpinnerLine } from "./RunDialog";

const BARCODE_TIP =
  ' The IMB_Barcode column contains digit codes. To display as a scannable barcode in Word mail merge, apply a USPS Intelligent Mail Barcode font (e.g., "USPSIMBCompact" or "IDAutomation IMB") to the barcode field.';

function DestinationButton({
  icon,
  title,
  subtitle,
  disabled,
  onClick,
}: {
  icon: ReactNode;
  title: string;
  subtitle: string;
  disabled?: boolean;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      disabled={disabled}
      onClick={onClick}
      className="flex flex-1 flex-col items-center gap-1 rounded-lg border border-border p-4 text-center hover:bg-accent disabled:pointer-events-none disabled:opacity-50"
    >
      {icon}
      <span className="font-medium">{title}</span>
      <span className="text-xs text-muted-foreground">{subtitle}</span>
    </button>
  );
}

interface ExportDialogProps {
  run: ExportRun;
  rules: readonly ExportRule[];
  /** How many addresses the validate-first step would validate. */
  toValidate: number;
  storageEnabled: boolean;
}

function Confirming({ run, rules, toValidate, storageEnabled }: ExportDialogProps) {
  return (
    <>
      <div>
        <p>This will export your selected claimed leads to a CSV file.</p>
        <p className="mt-1 text-xs text-muted-foreground">
          Note: Enriched data (phone, email, address) will only be included for leads you have paid to enrich.
        </p>
      </div>
      {toValidate > 0 && (
        <div className="rounded-lg border border-border p-3">
          <CheckRow
            checked={run.state.validateFirst}
            onChange={run.setValidateFirst}
            label="CASS-Certify addresses before export"
            hint={`Validate ${formatCount(toValidate)} enriched address${toValidate === 1 ? "" : "es"} for deliverability (ZIP+4 included)`}
          />
        </div>
      )}
      {rules.length > 0 && <ExportRulesBlock run={run} rules={rules} />}
      <PresortBlock run={run} />
      <div>
        <p className="mb-2 font-medium">Choose export destination:</p>
        <div className="flex gap-3">
          <DestinationButton
            icon={<HardDrive className="h-6 w-6 text-blue-600" aria-hidden />}
            title="Save to Computer"
            subtitle="Download CSV file to your local machine"
            onClick={run.saveToComputer}
          />
          <DestinationButton
            icon={<Cloud className="h-6 w-6 text-blue-600" aria-hidden />}
            title="Save to Cloud Storage"
            subtitle={storageEnabled ? "Export to your Zizivido cloud storage" : "Enable cloud storage in Settings to use this option"}
            disabled={!storageEnabled}
            onClick={run.saveToCloud}
          />
        </div>
      </div>
    </>
  );
}

function Exporting({ state }: { state: ExportState }) {
  const { validatingFirst, validation, progress, progressShown, destination } = state;
  const line = validatingFirst
    ? "Preparing export..."
    : progressShown
      ? progress.message
      : destination === "cloud"
        ? "Exporting leads to cloud storage..."
        : "Exporting leads...";
  return (
    <div className="space-y-4">
      {validatingFirst && (
        <div className="space-y-2">
          <p className="font-medium">Validating addresses...</p>
          <ProgressBar current={validation.current} total={validation.total} fillClass="bg-green-600" label="Validating addresses" />
          <p className="flex flex-wrap gap-x-4">
            <span>{`${formatCount(validation.current)} of ${formatCount(validation.total)}`}</span>
            <span className="text-green-700 dark:text-green-400">{`${formatCount(validation.deliverable)} deliverable`}</span>
            <span className="text-red-600 dark:text-red-400">{`${formatCount(validation.undeliverable)} undeliverable`}</span>
          </p>
          <TimeLeft current={validation.current} total={validation.total} />
        </div>
      )}
      <SpinnerLine>{line}</SpinnerLine>
      {progressShown && (
        <div className="space-y-2">
          <ProgressBar current={progress.current} total={progress.total} fillClass="bg-blue-600" label="Export progress" />
          <p className="flex items-center justify-between text-xs">
            <span className="flex items-center gap-1 font-medium">
              {progress.step === "gender" && <User className="h-3 w-3" aria-hidden />}
              {progress.step.toUpperCase()}
            </span>
            <span>{`${formatCount(progress.current)} / ${formatCount(progress.total)}`}</span>
          </p>
          <TimeLeft current={progress.current} total={progress.total} />
        </div>
      )}
    </div>
  );
}

function PresortSummary({
  statistics,
  bundleCount,
  excluded,
  quotaLeft,
}: {
  statistics: Partial<PresortStatistics> | undefined;
  bundleCount: number;
  excluded: number;
  quotaLeft: number | null | undefined;
}) {
  const rows: [string, number | undefined][] = [
    ["5-Digit bundles:", statistics?.five_digit_bundles],
    ["3-Digit bundles:", statistics?.three_digit_bundles],
    ["AADC bundles:", statistics?.aadc_bundles],
    ["Mixed bundles:", statistics?.mixed_bundles],
  ];
  return (
    <div className="rounded-lg border border-border bg-muted/40 p-3" aria-label="Presort Summary">
      <p className="mb-2 font-medium">Presort Summary</p>
      <dl className="grid grid-cols-2 gap-x-4 gap-y-1 text-xs">
        {rows.map(([label, value]) => (
          <div key={label} className="flex justify-between">
            <dt className="text-muted-foreground">{label}</dt>
            <dd className="font-medium">{formatCount(value ?? 0)}</dd>
          </div>
        ))}
      </dl>
      <p className="mt-2 text-xs">{`Total bundles: ${formatCount(bundleCount)}`}</p>
      {excluded > 0 && <p className="text-xs">{`Excluded: ${formatCount(excluded)}`}</p>}
      {quotaLeft !== null && quotaLeft !== undefined && (
        <p className="text-xs">{`Presort quota remaining: ${formatCount(quotaLeft)} today`}</p>
      )}
    </div>
  );
}

function BarcodeTip() {
  // The barcode columns are written only for a tenant with a USPS mailer id.
  const mailerId = useAppStore((state) => state.tenant?.usps_mailer_id);
  if (!mailerId) return null;
  return (
    <p className="rounded-lg border border-amber-300 bg-amber-50 p-3 text-xs dark:border-amber-700 dark:bg-amber-950/40">
      <span className="font-medium">💡 IMB Barcode Tip:</span>
      {BARCODE_TIP}
    </p>
  );
}

const Path = ({ children }: { children: string }) => <p className="font-mono text-xs break-all">{children}</p>;

function Success({ outcome }: { outcome: ExportOutcome }) {
  let body: ReactNode;
  if (outcome.kind === "local") {
    body = <p className="break-all">{`Exported ${countOf(outcome.result.count, "lead")} to: ${outcome.result.file_path}`}</p>;
  } else if (outcome.kind === "cloud") {
    body = (
      <>
        <p>{`Exported ${countOf(outcome.result.count, "lead")} to cloud storage`}</p>
        <Path>{outcome.result.cloud_path}</Path>
      </>
    );
  } else {
    const result = outcome.result;
    // Leads without a usable address are exported but not presorted: the line says how many were.
    const exported =
      result.presorted_count >= result.total_leads
        ? `Exported ${countOf(result.total_leads, "lead")} with USPS presort`
        : `Exported ${countOf(result.total_leads, "lead")}, ${formatCount(result.presorted_count)} of them with USPS presort`;
    const summary = (
      <PresortSummary
        statistics={result.statistics}
        bundleCount={result.bundle_count}
        excluded={result.excluded_count}
        quotaLeft={result.quota_remaining_daily}
      />
    );
    body =
      outcome.kind === "cloud-presort" ? (
        <>
          <p>{`${exported} to cloud storage`}</p>
          <Path>{outcome.result.cloud_path}</Path>
          {summary}
          <BarcodeTip />
        </>
      ) : (
        <>
          <p>{exported}</p>
          {summary}
          <BarcodeTip />
          <Path>{outcome.result.file_path}</Path>
        </>
      );
  }
  return (
    <div className="space-y-3">
      <p className="font-medium text-green-700 dark:text-green-400">Export successful!</p>
      {body}
    </div>
  );
}

export function ExportClaimedLeadsDialog({ run, rules, toValidate, storageEnabled }: ExportDialogProps) {
  const { status, shown, error, results, leadCount } = run.state;
  const exporting = status === "exporting";
  const footer = (
    <RunFooter
      phase={status === "confirming" ? "confirming" : exporting ? "busy" : "done"}
      busyLabel="Exporting..."
      onClose={run.close}
    />
  );

  return (
    <RunDialog
      open={status !== "idle" && shown}
      busy={exporting}
      onHide={run.hide}
      icon={<FileSpreadsheet className="h-5 w-5 text-blue-600" aria-hidden />}
      title="Export Claimed Leads"
      description={`Export ${countOf(leadCount, "selected lead")} to CSV`}
      className={cn("max-w-xl", status === "confirming" && "max-h-[90vh] overflow-y-auto")}
      footer={footer}
    >
      {status === "confirming" && <Confirming run={run} rules={rules} toValidate={toValidate} storageEnabled={storageEnabled} />}
      {exporting && <Exporting state={run.state} />}
      {status === "success" && results && <Success outcome={results} />}
      {status === "error" && (
        <p role="alert" className="flex items-start gap-2 break-words text-red-600 dark:text-red-400">
          <TriangleAlert className="mt-0.5 h-4 w-4 shrink-0" aria-hidden />
          {error || "Export failed"}
        </p>
      )}
    </RunDialog>
  );
}
