// The dialog's "Live Rule Tester": the sample lead (presets and one input per field) and the
// latest evaluation of the rule against it.

import { FlaskConical } from "lucide-react";
import { useId } from "react";
import type { RuleTestResult } from "../../../api/types";
import { Button } from "../../../components/Button";
import { cn } from "../../../lib/cn";
import { SAMPLE_PRESETS } from "./ruleCatalogue";

function ResultBadge({ testing, result }: { testing: boolean; result: RuleTestResult | null }) {
  const [text, look] = testing
    ? ["Evaluating...", "bg-blue-100 text-blue-800 dark:bg-blue-900/40 dark:text-blue-300"]
    : result === null
      ? ["Ready", "bg-secondary text-secondary-foreground"]
      : result.matched
        ? ["Matched Condition", "bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-300"]
        : ["Fallback Applied", "bg-amber-100 text-amber-800 dark:bg-amber-900/40 dark:text-amber-300"];
  return (
    <span data-testid="tester-state" className={cn("badge", look)}>
      {text}
    </span>
  );
}

function shownOutput(result: RuleTestResult | null): string {
  if (result === null) return "...";
  return result.output_value === "" ? "<Empty / Blank>" : result.output_value;
}

export function RuleTester({
  sample,
  onSample,
  column,
  testing,
  result,
}: {
  sample: Record<string, string>;
  onSample: (sample: Record<string, string>) => void;
  column: string;
  testing: boolean;
  result: RuleTestResult | null;
}) {
  const id = useId();
  return (
    <section aria-label="Live Rule Tester" className="space-y-4 rounded-xl border border-blue-200 bg-blue-50/50 p-4 dark:border-blue-900 dark:bg-blue-950/20">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h3 className="flex items-center gap-2 font-semibold">
          <FlaskConical className="h-4 w-4 text-blue-600" aria-hidden /> Live Rule Tester
        </h3>
        <div className="flex flex-wrap items-center gap-2 text-sm">
          <span className="text-muted-foreground">Load Preset:</span>
          {SAMPLE_PRESETS.map((preset) => (
            <Button key={preset.label} variant="outline" className="px-2.5 py-1 text-xs" onClick={() => onSample({ ...preset.lead })}>
              {preset.label}
            </Button>
          ))}
        </div>
      </div>
      <div className="grid gap-4 md:grid-cols-2">
        <div className="space-y-2">
          <h4 className="text-sm font-medium">Sample Test Lead Fields</h4>
          {Object.entries(sample).map(([field, value]) => (
            <div key={field} className="grid grid-cols-[9rem_1fr] items-center gap-2">
              <label htmlFor={`${id}-${field}`} className="truncate font-mono text-xs text-muted-foreground">
                {field}
              </label>
              <input id={`${id}-${field}`} className="input h-8 text-xs" value={value} onChange={(event) => onSample({ ...sample, [field]: event.target.value })} />
            </div>
          ))}
        </div>
        <div aria-label="Evaluation Result" className="space-y-3 rounded-lg border border-border bg-background p-4">
          <div className="flex items-center justify-between gap-2">
            <span className="text-sm font-medium">Evaluation Result:</span>
            <ResultBadge testing={testing} result={result} />
          </div>
          <p className="text-xs text-muted-foreground">
            Target Column: <span className="font-mono">{column.trim() || "Custom_Field"}</span>
          </p>
          <p data-testid="tester-output" className="font-mono text-2xl font-bold break-all">
            {shownOutput(result)}
          </p>
          <p data-testid="tester-explanation" className="text-xs text-muted-foreground">
            {result?.explanation ?? "Adjust rules or sample values to see instant evaluation results."}
          </p>
        </div>
      </div>
    </section>
  );
}
