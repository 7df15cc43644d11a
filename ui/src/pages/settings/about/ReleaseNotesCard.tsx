// The release notes of the running version (else of the newest release) on the About tab, cut
// to three highlights and three changes, and the dialog with the whole history.

import { Bug, CheckCircle2, Sparkles, TrendingUp, type LucideIcon } from "lucide-react";
import { useState } from "react";
import { Button } from "../../../components/Button";
import { Dialog } from "../../../components/Dialog";
import { cn } from "../../../lib/cn";
import { SettingsCard } from "../SettingsCard";
import { RELEASE_NOTES, releaseFor, type ChangeType, type Release } from "./releaseNotes";

const SHOWN = 3;

const CHANGE_LOOK: Record<ChangeType, { badge: string; label: string; icon: LucideIcon; iconColour: string }> = {
  feature: {
    label: "New",
    badge: "bg-blue-100 text-blue-800 dark:bg-blue-900/40 dark:text-blue-300",
    icon: Sparkles,
    iconColour: "text-blue-500",
  },
  improvement: {
    label: "Improved",
    badge: "bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-300",
    icon: TrendingUp,
    iconColour: "text-green-500",
  },
  fix: {
    label: "Fixed",
    badge: "bg-amber-100 text-amber-800 dark:bg-amber-900/40 dark:text-amber-300",
    icon: Bug,
    iconColour: "text-amber-500",
  },
};

function Highlight({ text }: { text: string }) {
  return (
    <li className="flex items-start gap-2 text-sm">
      <CheckCircle2 className="mt-0.5 h-4 w-4 shrink-0 text-green-500" aria-hidden />
      <span>{text}</span>
    </li>
  );
}

function MoreLink({ count, what, onClick }: { count: number; what: string; onClick: () => void }) {
  if (count <= 0) return null;
  return (
    <button type="button" onClick={onClick} className="text-sm text-primary hover:underline">
      +{count} more {what}...
    </button>
  );
}

export function ReleaseNotesCard({
  version,
  releases = RELEASE_NOTES,
}: {
  version: string;
  releases?: readonly Release[];
}) {
  const [historyOpen, setHistoryOpen] = useState(false);
  const release = releaseFor(version, releases);
  const openHistory = () => setHistoryOpen(true);

  return (
    <SettingsCard
      title="Release Notes"
      subtitle={`What's new in version ${version}`}
      aside={
        <Button variant="outline" className="px-3 py-1.5" onClick={openHistory}>
          View All
        </Button>
      }
    >
      {!release ? (
        <p className="text-sm text-muted-foreground">No release notes available for this version.</p>
      ) : (
        <>
          <ul aria-label="Highlights" className="space-y-2">
            {release.highlights.slice(0, SHOWN).map((text) => (
              <Highlight key={text} text={text} />
            ))}
          </ul>
          <MoreLink count={release.highlights.length - SHOWN} what="highlights" onClick={openHistory} />
          <hr className="border-border" />
          <ul aria-label="Changes" className="space-y-2">
            {release.changes.slice(0, SHOWN).map((change) => {
              const look = CHANGE_LOOK[change.type];
              return (
                <li key={change.description} className="flex items-center gap-2 text-sm">
                  <span className={cn("badge shrink-0", look.badge)}>{look.label}</span>
                  <span className="truncate" title={change.description}>
                    {change.description}
                  </span>
                </li>
              );
            })}
          </ul>
          <MoreLink count={release.changes.length - SHOWN} what="changes" onClick={openHistory} />
        </>
      )}
      <ReleaseHistoryDialog
        open={historyOpen}
        onClose={() => setHistoryOpen(false)}
        version={version}
        releases={releases}
      />
    </SettingsCard>
  );
}

function ReleaseHistoryDialog({
  open,
  onClose,
  version,
  releases,
}: {
  open: boolean;
  onClose: () => void;
  version: string;
  releases: readonly Release[];
}) {
  return (
    <Dialog
      open={open}
      onClose={onClose}
      title="Release History"
      description="All release notes and version history"
      closeButton
      className="max-h-[85vh] max-w-2xl overflow-y-auto"
    >
      <div className="divide-y divide-border">
        {releases.map((release) => (
          <article key={release.version} aria-label={`v${release.version}`} className="space-y-3 py-4 first:pt-0">
            <div className="flex items-center gap-2">
              <h3 className="font-semibold">v{release.version}</h3>
              {release.version === version && (
                <span className="badge bg-primary text-primary-foreground">Current</span>
              )}
              <span className="ml-auto text-sm text-muted-foreground">{release.date}</span>
            </div>
            <ul className="space-y-1.5">
              {release.highlights.map((text) => (
                <Highlight key={text} text={text} />
              ))}
            </ul>
            <ul className="space-y-1.5">
              {release.changes.map((change) => {
                const look = CHANGE_LOOK[change.type];
                const Icon = look.icon;
                return (
                  <li key={change.description} className="flex items-start gap-2 text-sm text-muted-foreground">
                    <Icon
                      className={cn("mt-0.5 h-4 w-4 shrink-0", look.iconColour)}
                      aria-label={look.label}
                      data-change-type={change.type}
                    />
                    <span>{change.description}</span>
                  </li>
                );
              })}
            </ul>
          </article>
        ))}
      </div>
    </Dialog>
  );
}
