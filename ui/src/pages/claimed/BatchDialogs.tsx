// The "Enrich Selected" and "Validate Addresses" dialogs of the Claimed Leads page: the
// confirmation, the live progress of the batch, the result tiles or the error.

import { ShieldCheck, Sparkles } from "lucide-react";
import type { BatchProgress } from "../../api/types";
import { Button } from "../../components/Button";
import { percentOf, ProgressBar, TimeLeft } from "../../components/ProgressBar";
import { countOf, formatCount } from "../../lib/format";
import type { BatchListenerState } from "./batchEvents";
import type { EnrichmentRun, Reason, ValidateCounters, ValidationRun } from "./batchRuns";
import { ResultTiles, type Tile } from "./ResultTiles";
import { CheckRow, NoteBox, RunDialog, RunFooter, SpinnerLine } from "./RunDialog";

const RATE_LIMITED = " (rate limited, retrying...)";

function BatchProgressView({
  heading,
  subheading,
  progress,
  unit,
  fillClass,
  counts,
}: {
  heading: string;
  subheading?: string;
  progress: { completed: number; total: number };
  unit: string;
  fillClass: string;
  counts: string[];
}) {
  const { completed, total } = progress;
  return (
    <div className="space-y-2">
      <SpinnerLine>{heading}</SpinnerLine>
      {subheading && <p className="text-muted-foreground">{subheading}</p>}
      <ProgressBar current={completed} total={total} fillClass={fillClass} label={heading} />
      <div className="flex justify-between">
        <span>{`${formatCount(completed)} of ${formatCount(total)} ${unit}`}</span>
        <span className="font-medium">{`${percentOf(completed, total)}%`}</span>
      </div>
      {completed > 0 && <p className="text-muted-foreground">{counts.join(" · ")}</p>}
      <TimeLeft current={completed} total={total} />
    </div>
  );
}

function ErrorText({ text }: { text: string }) {
  return (
    <p role="alert" className="break-words text-red-600 dark:text-red-400">
      {text}
    </p>
  );
}

/**
 * A finished batch: its heading (green only when something succeeded), its tiles and the
 * reasons of the leads that fell short.
 */
function RunSummary({ heading, succeeded, tiles, reasons, label }: { heading: string; succeeded: boolean; tiles: Tile[]; reasons: Reason[]; label?: string }) {
  return (
    <section aria-label={label} className="space-y-2">
      <p role="status" className={succeeded ? "font-medium text-green-700 dark:text-green-400" : "font-medium text-amber-700 dark:text-amber-400"}>
        {heading}
      </p>
      <ResultTiles tiles={tiles} />
      {reasons.length > 0 && (
        <ul aria-label="Reasons" className="space-y-0.5 text-muted-foreground">
          {reasons.map((reason) => (
            <li key={reason.text}>{`${reason.text}: ${formatCount(reason.count)}`}</li>
          ))}
        </ul>
      )}
    </section>
  );
}

const validatedCount = (c: ValidateCounters) => c.deliverable + c.suspect + c.undeliverable;

/** The validated addresses by outcome, the tiles both validation summaries share. */
const outcomeTiles = (c: ValidateCounters): Tile[] => [
  { label: "Deliverable", value: c.deliverable, colour: "text-green-600" },
  { label: "Suspect", value: c.suspect, colour: "text-yellow-600" },
  { label: "Undeliverable", value: c.undeliverable, colour: "text-red-600" },
];

/** The counts of a validation batch, from its latest event (0 before the first). */
function validationCounts(progress: BatchProgress | null) {
  return [`${formatCount(progress?.successful ?? 0)} deliverable`, `${formatCount(progress?.failed ?? 0)} undeliverable`];
}

export function EnrichDialog({
  run,
  selectedCount,
  enrichment,
  validation,
}: {
  run: EnrichmentRun;
  selectedCount: number;
  enrichment: BatchListenerState;
  validation: BatchListenerState;
}) {
  const { status, shown, error, alsoValidate, validated, counters, reasons, validation: checked } = run.state;
  const busy = status === "enriching" || status === "validating";
  const live = enrichment.progress;

  const footer = (
    <RunFooter
      phase={status === "confirming" ? "confirming" : busy ? "busy" : "done"}
      busyLabel={status === "enriching" ? "Enriching..." : "Validating..."}
      onClose={run.close}
      confirm={
        <Button onClick={run.confirm} className="bg-purple-600 text-white hover:bg-purple-700">
          <Sparkles className="h-4 w-4" aria-hidden />
          Enrich Leads
        </Button>
      }
    />
  );

  return (
    <RunDialog
      open={status !== "idle" && shown}
      busy={busy}
      onHide={run.hide}
      icon={<Sparkles className="h-5 w-5 text-purple-600" aria-hidden />}
      title="Enrich Selected Leads"
      description={
        status === "confirming"
          ? `Enrich ${countOf(selectedCount, "selected lead")} with contact information. Already-enriched leads will be skipped automatically.`
          : undefined
      }
      className="max-w-lg"
      footer={footer}
    >
      {status === "confirming" && (
        <>
          <p>This will attempt to find current contact information (phone, email, address) for your selected leads.</p>
          <NoteBox title="Usage Note">
            Each enrichment counts against your monthly quota. Leads where no match is found will still count against the
            quota as the quota is based on usage, not results.
          </NoteBox>
          <CheckRow
            checked={alsoValidate}
            onChange={run.setAlsoValidate}
            label="Also CASS-Certify addresses after enrichment"
            hint="Validate addresses for deliverability immediately after enrichment"
          />
        </>
      )}
      {status === "enriching" && (
        <BatchProgressView
          heading={enrichment.rateLimited ? `Enriching leads${RATE_LIMITED}` : "Enriching leads..."}
          progress={live ?? { completed: counters.current, total: counters.total }}
          unit="leads processed"
          fillClass="bg-purple-600"
          counts={[
            `${formatCount(live?.successful ?? counters.successful)} successful`,
            `${formatCount(live?.failed ?? counters.failed)} failed`,
            ...(live && live.skipped > 0 ? [`${formatCount(live.skipped)} skipped`] : []),
            ...(live && live.retried > 0 ? [`${formatCount(live.retried)} retried`] : []),
          ]}
        />
      )}
      {status === "validating" && (
        <BatchProgressView
          heading={`Enrichment complete! Now validating addresses...${validation.rateLimited ? RATE_LIMITED : ""}`}
          subheading="CASS-Certifying addresses..."
          progress={validation.progress ?? { completed: 0, total: 0 }}
          unit="addresses"
          fillClass="bg-green-600"
          counts={validationCounts(validation.progress)}
        />
      )}
      {status === "success" && (
        <>
          <RunSummary
            heading={
              counters.successful === 0 ? "No leads were enriched" : validated ? "Enrichment & validation complete!" : "Enrichment complete!"
            }
            succeeded={counters.successful > 0}
            tiles={[
              { label: "Total", value: counters.total },
              { label: "Successful", value: counters.successful, colour: "text-green-600" },
              { label: "Not Found", value: counters.notFound, colour: "text-yellow-600" },
              { label: "Failed", value: counters.failed, colour: "text-red-600" },
              { label: "Skipped", value: counters.skipped, colour: "text-muted-foreground" },
            ]}
            reasons={reasons}
          />
          {checked && (
            <RunSummary
              label="Validation"
              heading={validatedCount(checked.counters) > 0 ? "Addresses validated" : "No addresses were validated"}
              succeeded={validatedCount(checked.counters) > 0}
              tiles={[
                ...outcomeTiles(checked.counters),
                { label: "Not Validated", value: checked.counters.failed + checked.counters.skipped, colour: "text-muted-foreground" },
              ]}
              reasons={checked.reasons}
            />
          )}
        </>
      )}
      {status === "error" && <ErrorText text={error || "Enrichment failed"} />}
    </RunDialog>
  );
}

export function ValidateDialog({
  run,
  selectedCount,
  validation,
}: {
  run: ValidationRun;
  selectedCount: number;
  validation: BatchListenerState;
}) {
  const { status, shown, error, counters, reasons } = run.state;
  const busy = status === "validating";
  const live = validation.progress;

  const footer = (
    <RunFooter
      phase={status === "confirming" ? "confirming" : busy ? "busy" : "done"}
      busyLabel="Validating..."
      onClose={run.close}
      confirm={
        <Button variant="success" onClick={run.confirm}>
          <ShieldCheck className="h-4 w-4" aria-hidden />
          Validate Addresses
        </Button>
      }
    />
  );

  return (
    <RunDialog
      open={status !== "idle" && shown}
      busy={busy}
      onHide={run.hide}
      icon={<ShieldCheck className="h-5 w-5 text-green-600" aria-hidden />}
      title="Validate Addresses"
      marks={<span className="badge bg-blue-100 text-blue-800 dark:bg-blue-900/40 dark:text-blue-300">CASS-Certified™</span>}
      description={
        status === "confirming"
          ? `Validate ${countOf(selectedCount, "selected lead")}. Non-enriched and already-validated leads will be handled automatically.`
          : undefined
      }
      className="max-w-lg"
      footer={footer}
    >
      {status === "confirming" && (
        <>
          <p>CASS-Certified™ validation ensures addresses meet USPS postal standards for maximum deliverability.</p>
          <NoteBox title="What you get:">
            <ul>
              <li>• Standardized USPS format address</li>
              <li>• Full ZIP+4 code for precise delivery</li>
              <li>• Deliverability status (deliverable/undeliverable)</li>
            </ul>
          </NoteBox>
          <NoteBox title="Note">Only enriched leads can be validated. Each validation counts against your quota.</NoteBox>
        </>
      )}
      {busy && (
        <BatchProgressView
          heading="Validating addresses..."
          progress={live ?? { completed: counters.current, total: counters.total }}
          unit="addresses processed"
          fillClass="bg-green-600"
          counts={validationCounts(live)}
        />
      )}
      {status === "success" && (
        <RunSummary
          heading={validatedCount(counters) > 0 ? "Validation complete!" : "No addresses were validated"}
          succeeded={validatedCount(counters) > 0}
          tiles={[
            { label: "Total", value: counters.total },
            ...outcomeTiles(counters),
            { label: "Failed", value: counters.failed, colour: "text-muted-foreground" },
            { label: "Skipped", value: counters.skipped, colour: "text-muted-foreground" },
          ]}
          reasons={reasons}
        />
      )}
      {status === "error" && <ErrorText text={error || "Validation failed"} />}
    </RunDialog>
  );
}
