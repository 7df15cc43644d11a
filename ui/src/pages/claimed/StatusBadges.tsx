// The processing marks of a claimed lead: enriched (address found or not), CASS validated
// (suspect, undeliverable or certified) and exported, each with its tooltip.

import { CircleAlert, Download, ShieldCheck, Sparkles, TriangleAlert, type LucideIcon } from "lucide-react";
import type { ClaimedLeadWithLead } from "../../api/types";
import { Tooltip } from "../../components/Tooltip";
import { cn } from "../../lib/cn";

interface Mark {
  text: string;
  icon: LucideIcon;
  look: string;
  tip: string[];
}

const FILLED_GREEN = "bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-300";
const FILLED_AMBER = "bg-amber-100 text-amber-800 dark:bg-amber-900/40 dark:text-amber-300";
const OUTLINE = {
  amber: "border border-amber-400 text-amber-700 dark:border-amber-600 dark:text-amber-300",
  red: "border border-red-400 text-red-700 dark:border-red-700 dark:text-red-300",
  green: "border border-green-500 text-green-700 dark:border-green-700 dark:text-green-300",
  blue: "border border-blue-400 text-blue-700 dark:border-blue-700 dark:text-blue-300",
};

export function statusMarks(row: ClaimedLeadWithLead): Mark[] {
  const lead = row.lead;
  const marks: Mark[] = [];
  if (row.enriched) {
    marks.push(
      lead?.defendant_street
        ? { text: "Enriched", icon: Sparkles, look: FILLED_GREEN, tip: ["Enriched - Address found"] }
        : { text: "Enriched", icon: TriangleAlert, look: FILLED_AMBER, tip: ["Enriched - Address not found"] },
    );
  }
  if (row.validated) {
    if (lead?.defendant_address_deliverability_status === "suspect") {
      marks.push({ text: "Suspect", icon: TriangleAlert, look: OUTLINE.amber, tip: ["Suspect Address", "May have deliverability issues."] });
    } else if (lead?.defendant_address_deliverable === false) {
      marks.push({ text: "CASS", icon: CircleAlert, look: OUTLINE.red, tip: ["CASS validated - Undeliverable"] });
    } else {
      marks.push({ text: "CASS", icon: ShieldCheck, look: OUTLINE.green, tip: ["CASS-Certified™ validated"] });
    }
  }
  if (row.exported) marks.push({ text: "Exported", icon: Download, look: OUTLINE.blue, tip: ["Exported to CSV"] });
  return marks;
}

export function StatusBadges({ row }: { row: ClaimedLeadWithLead }) {
  return (
    <div className="flex flex-wrap justify-end gap-1">
      {statusMarks(row).map((mark) => (
        <Tooltip
          key={mark.tip[0]}
          side="top"
          className="inline-flex"
          label={
            <span className="flex flex-col">
              {mark.tip.map((line) => (
                <span key={line}>{line}</span>
              ))}
            </span>
          }
        >
          <span className={cn("badge gap-1 px-2", mark.look)} aria-label={mark.tip.join(" ")}>
            <mark.icon className="h-3 w-3" aria-hidden />
            {mark.text}
          </span>
        </Tooltip>
      ))}
    </div>
  );
}
