// Where the listing is: home, then one button per folder of the current path.

import { ChevronRight, Home } from "lucide-react";
import { breadcrumb } from "./storagePaths";

export function StorageBreadcrumb({
  path,
  userId,
  onNavigate,
}: {
  path: string;
  userId: string | undefined;
  onNavigate: (path: string) => void;
}) {
  return (
    <nav aria-label="Current Location" className="flex flex-wrap items-center gap-1 text-sm">
      <button
        type="button"
        aria-label="Home"
        className="rounded p-1 hover:bg-accent"
        onClick={() => onNavigate("/")}
      >
        <Home className="h-4 w-4" aria-hidden />
      </button>
      {breadcrumb(path, userId).map((crumb) => (
        <span key={crumb.path} className="flex items-center gap-1">
          <ChevronRight className="h-4 w-4 text-muted-foreground" aria-hidden />
          <button type="button" className="rounded px-1.5 py-0.5 hover:bg-accent" onClick={() => onNavigate(crumb.path)}>
            {crumb.label}
          </button>
        </span>
      ))}
    </nav>
  );
}
