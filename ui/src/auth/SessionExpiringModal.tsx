// The warning during the last minute before an idle sign-out. Any key or mouse press closes it
// too, because activity restarts the idle timer.

import { TriangleExclamationPoint } from "lucide-react";
import { useEffect, useRef } from "react";

export function SessionExpiringModal({
  remainingSeconds,
  onStay,
  onSignOut,
}: {
  remainingSeconds: number;
  onStay: () => void;
  onSignOut: () => void;
}) {
  const stay = useRef<HTMLButtonElement>(null);
  useEffect(() => stay.current?.focus(), []);

  return (
    <div className="fixed inset-0 z-[1000] flex items-center justify-center bg-black/60 p-4 backdrop-blur-sm">
      <div
        role="alertdialog"
        aria-modal="true"
        aria-labelledby="session-expiring-title"
        className="card w-full max-w-sm p-6 text-center text-card-foreground shadow-2xl"
      >
        <div className="mx-auto flex h-12 w-12 items-center justify-center rounded-full bg-yellow-500/15 text-yellow-500">
          <TriangleExclamationPoint className="h-6 w-6" aria-hidden />
        </div>
        <h2 id="session-expiring-title" className="mt-4 text-lg font-semibold">
          Session Expiring
        </h2>
        <p className="mt-2 text-sm text-muted-foreground">You've been inactive for a while.</p>
        <p className="mt-1 text-sm">
          You'll be signed out in{" "}
          <span className="font-mono font-bold text-yellow-600 dark:text-yellow-400">{remainingSeconds}</span> second
          {remainingSeconds === 1 ? "" : "s"}.
        </p>
        <div className="mt-6 flex gap-3">
          <button
            type="button"
            onClick={onSignOut}
            className="flex-1 rounded-lg bg-gray-200 px-4 py-2 text-sm font-medium text-gray-900 hover:bg-gray-300 dark:bg-gray-700 dark:text-gray-100 dark:hover:bg-gray-600"
          >
            Sign Out
          </button>
          <button
            ref={stay}
            id="stay-signed-in-btn"
            type="button"
            onClick={onStay}
            className="flex-1 rounded-lg bg-blue-600 px-4 py-2 text-sm font-semibold text-white hover:bg-blue-500 focus-visible:ring-2 focus-visible:ring-blue-400 focus-visible:ring-offset-2 focus-visible:ring-offset-card focus-visible:outline-none"
          >
            Stay Signed In
          </button>
        </div>
      </div>
    </div>
  );
}
