// The About tab: the running version and build, the update check with download, install and
// restart (or the manual path where the installation cannot update itself), the release notes
// and the cards on what the application is built with, where to find help and the legal notes.

import { ExternalLink } from "lucide-react";
import { useEffect, useState } from "react";
import { getInstallationType } from "../../../api/commands";
import { getAppVersion } from "../../../api/updater";
import { Button } from "../../../components/Button";
import { openUrl } from "../../../lib/openUrl";
import { DetailList, SettingsCard, TabHeading } from "../SettingsCard";
import { REPOSITORY_URL } from "./installation";
import { ReleaseNotesCard } from "./ReleaseNotesCard";
import { UpdatePanel } from "./UpdatePanel";

export const BUILD = "2026.01.10";

const BUILT_WITH = ["C++23", "GTK 3", "WebKitGTK", "React", "TypeScript", "Tailwind CSS", "Vite", "PostgreSQL", "SQLite"];

export function AboutTab() {
  const [version, setVersion] = useState("...");
  const [installationType, setInstallationType] = useState("unknown");

  useEffect(() => {
    let current = true;
    getAppVersion().then(
      (answer) => current && setVersion(answer),
      (reason) => {
        console.error("Failed to get app version:", reason);
        if (current) setVersion("unknown");
      },
    );
    getInstallationType().then(
      (answer) => current && setInstallationType(answer),
      (reason) => {
        console.error("Failed to detect installation type:", reason);
        if (current) setInstallationType("unknown");
      },
    );
    return () => {
      current = false;
    };
  }, []);

  return (
    <div className="space-y-6">
      <TabHeading title="About" subtitle="Application information and updates" />

      <SettingsCard title="Zizivido Browser" subtitle="Legal lead management desktop application">
        <DetailList
          items={[
            { label: "Version", value: version, testId: "app-version" },
            { label: "Build", value: BUILD },
          ]}
        />
        <UpdatePanel installationType={installationType} />
      </SettingsCard>

      <ReleaseNotesCard version={version} />

      <SettingsCard title="Built With" subtitle="Technologies powering this application">
        <ul aria-label="Technologies" className="flex flex-wrap gap-2">
          {BUILT_WITH.map((name) => (
            <li key={name} className="badge bg-secondary text-secondary-foreground">
              {name}
            </li>
          ))}
        </ul>
      </SettingsCard>

      <SettingsCard title="Resources" subtitle="Documentation and support">
        <div className="flex flex-wrap gap-2">
          <Button variant="outline" onClick={() => void openUrl(REPOSITORY_URL)}>
            <ExternalLink className="h-4 w-4" aria-hidden />
            GitHub Repository
          </Button>
          <Button variant="outline" disabled>
            Documentation (Coming Soon)
          </Button>
          <Button variant="outline" disabled>
            Report an Issue
          </Button>
        </div>
      </SettingsCard>

      <SettingsCard title="Legal">
        <p className="text-sm text-muted-foreground">© 2026 Zizivido. All rights reserved.</p>
        <div className="flex gap-4 text-sm">
          <button type="button" className="text-primary hover:underline">
            Terms of Service
          </button>
          <button type="button" className="text-primary hover:underline">
            Privacy Policy
          </button>
        </div>
      </SettingsCard>
    </div>
  );
}
