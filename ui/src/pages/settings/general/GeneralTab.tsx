// The "general" tab: appearance, the developers' enrichment-provider choice, export and filter
// preferences (not built yet), the cloud-storage card and the gender-prediction card. It asks
// once whether the user is a developer; until the answer, and when it is no, the developer
// parts stay away (an admin still sees the gender card's developer tools).

import { useEffect, useState } from "react";
import { devCheckAccess } from "../../../api/commands";
import type { EnrichmentProvider } from "../../../api/types";
import { useAppStore } from "../../../store/appStore";
import { ComingSoonCard, SettingRow, SettingsCard, TabHeading, type ComingSoonCardProps } from "../SettingsCard";
import { CloudStorageSettingsCard } from "./CloudStorageSettingsCard";
import { GenderDatasetCard } from "./GenderDatasetCard";

// The preferences that are not built yet.
const APPEARANCE = {
  title: "Appearance",
  subtitle: "Customize how the application looks. Theme can also be changed from the user menu.",
  rows: [
    ["Table Density", "Adjust spacing in data tables"],
    ["Rows per Page", "Default number of rows in tables"],
  ],
} satisfies ComingSoonCardProps;
const EXPORT = {
  title: "Export",
  subtitle: "Configure data export preferences",
  rows: [
    ["Default Export Folder", "Where CSV exports are saved"],
    ["Date Format", "How dates appear in exports"],
  ],
} satisfies ComingSoonCardProps;
const FILTERS = {
  title: "Filters",
  subtitle: "Default filter behavior",
  rows: [
    ["Remember Last Filter", "Persist filters between sessions"],
    ["Auto-hide Claimed Leads", "Default setting for hide claimed toggle"],
  ],
} satisfies ComingSoonCardProps;

function EnrichmentSettingsCard() {
  const provider = useAppStore((state) => state.enrichmentProvider);
  const setProvider = useAppStore((state) => state.setEnrichmentProvider);
  return (
    <SettingsCard
      title="Enrichment Settings"
      subtitle="Configure lead enrichment data sources and preferences"
      aside={<span className="badge bg-purple-100 text-purple-800 dark:bg-purple-900/40 dark:text-purple-300">Dev Only</span>}
    >
      <SettingRow label="Enrichment Provider" labelId="enrichment-provider" description="Select the data source for lead enrichment">
        <select
          aria-labelledby="enrichment-provider"
          className="input w-48"
          value={provider}
          onChange={(event) => setProvider(event.target.value as EnrichmentProvider)}
        >
          <option value="whitepages">WhitePages</option>
          <option value="peopledata">People Data Labs</option>
        </select>
      </SettingRow>
      <div className="rounded-lg bg-muted px-3 py-2 text-sm">
        <p>
          <span className="font-medium">Current:</span>{" "}
          {provider === "peopledata" ? "People Data Labs" : "WhitePages (Default)"}
        </p>
        <p className="mt-1 text-xs text-muted-foreground">
          This setting affects all enrichment operations including bulk enrichment.
        </p>
      </div>
    </SettingsCard>
  );
}

export function GeneralTab({ isAdmin }: { isAdmin: boolean }) {
  const [developer, setDeveloper] = useState(false);
  useEffect(() => {
    let gone = false;
    void devCheckAccess().then((yes) => !gone && setDeveloper(yes));
    return () => {
      gone = true;
    };
  }, []);

  return (
    <div className="space-y-6">
      <TabHeading title="General" subtitle="Configure application preferences" />
      <ComingSoonCard {...APPEARANCE} />
      {developer && <EnrichmentSettingsCard />}
      <ComingSoonCard {...EXPORT} />
      <CloudStorageSettingsCard isAdmin={isAdmin} />
      <GenderDatasetCard showDeveloperTools={isAdmin || developer} />
      <ComingSoonCard {...FILTERS} />
    </div>
  );
}
