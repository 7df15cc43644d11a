// The five outreach and outcome switches of a claimed lead. A switch shows its new value at once
// and is disabled while it saves (one switch is marked saving at a time); a failed save puts it
// back. Values are re-read whenever the panel is given a row with other flag values.

import { useEffect, useState } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { setClaimedLeadFlag, type ClaimedLeadFlag } from "../../api/commands";
import type { ClaimedLeadWithLead } from "../../api/types";
import { Switch } from "../../components/Switch";
import { PanelCard } from "./PanelCard";

const OUTREACH: [ClaimedLeadFlag, string][] = [
  ["mailed", "Mailed"],
  ["emailed", "Emailed"],
  ["texted", "Texted"],
];
const OUTCOME: [ClaimedLeadFlag, string][] = [
  ["responded", "Responded"],
  ["hired", "Hired"],
];

type Flags = Record<ClaimedLeadFlag, boolean>;

function flagsOf(row: ClaimedLeadWithLead): Flags {
  return {
    mailed: row.mailed === true,
    emailed: row.emailed === true,
    texted: row.texted === true,
    responded: row.responded === true,
    hired: row.hired === true,
  };
}

/** Invalidates what a change of a claimed lead makes stale: every list page and its details. */
export function useClaimedLeadChanged(claimedLeadId: string) {
  const client = useQueryClient();
  return () => {
    void client.invalidateQueries({ queryKey: ["claimed-leads"] });
    void client.invalidateQueries({ queryKey: ["claimed-lead-details", claimedLeadId] });
  };
}

export function OutreachCard({ row }: { row: ClaimedLeadWithLead }) {
  const given = flagsOf(row);
  const givenKey = JSON.stringify(given);
  const [flags, setFlags] = useState<Flags>(given);
  const [saving, setSaving] = useState<ClaimedLeadFlag | null>(null);
  const changed = useClaimedLeadChanged(row.id);

  useEffect(() => setFlags(JSON.parse(givenKey) as Flags), [givenKey]);

  const flip = async (flag: ClaimedLeadFlag) => {
    const before = flags[flag];
    setFlags((current) => ({ ...current, [flag]: !before }));
    setSaving(flag);
    try {
      await setClaimedLeadFlag(flag, row.id, !before);
      changed();
    } catch (reason) {
      setFlags((current) => ({ ...current, [flag]: before }));
      console.error(`Failed to set ${flag}:`, reason);
    } finally {
      setSaving((current) => (current === flag ? null : current));
    }
  };

  const group = (heading: string, entries: [ClaimedLeadFlag, string][]) => (
    <div>
      <p className="mb-1 text-xs font-medium tracking-wide text-muted-foreground uppercase">{heading}</p>
      {entries.map(([flag, label]) => (
        <div key={flag} className="flex items-center justify-between py-1 text-sm">
          <span id={`flag-${flag}`}>{label}</span>
          <Switch
            checked={flags[flag]}
            labelledBy={`flag-${flag}`}
            disabled={saving === flag}
            onClick={() => void flip(flag)}
          />
        </div>
      ))}
    </div>
  );

  return (
    <PanelCard title="Outreach & Outcome">
      <div className="space-y-3">
        {group("Outreach", OUTREACH)}
        {group("Outcome", OUTCOME)}
      </div>
    </PanelCard>
  );
}
