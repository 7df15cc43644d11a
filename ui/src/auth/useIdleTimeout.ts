// Idle sign-out: after ten minutes without key, mouse-button, scroll or touch activity the
// session ends, with a warning during the last minute. Pointer movement alone is no activity.
// Runs on the interface's single thread; only active while someone is signed in.

import { useCallback, useEffect, useRef, useState } from "react";

export const IDLE_LOGOUT_MS = 600_000;
export const IDLE_WARNING_MS = 540_000;
export const IDLE_CHECK_MS = 1_000;
export const ACTIVITY_EVENTS = ["mousedown", "keydown", "scroll", "touchstart", "click"] as const;

export interface IdleTimeout {
  showWarning: boolean;
  /** Seconds until the sign-out while the warning shows: 60 down to 1. */
  remainingSeconds: number;
  shouldLogout: boolean;
  /** Restarts the ten minutes, hides the warning and withdraws a pending sign-out. */
  resetActivity: () => void;
}

export function useIdleTimeout(active: boolean): IdleTimeout {
  // The page load counts as the first activity.
  const lastActivity = useRef(Date.now());
  const [showWarning, setShowWarning] = useState(false);
  const [remainingSeconds, setRemainingSeconds] = useState(Math.ceil((IDLE_LOGOUT_MS - IDLE_WARNING_MS) / 1000));
  const [shouldLogout, setShouldLogout] = useState(false);

  useEffect(() => {
    if (!active) {
      // A session that ended must not leave a warning or a sign-out behind for the next one.
      setShowWarning(false);
      setShouldLogout(false);
      return;
    }
    const onActivity = () => {
      lastActivity.current = Date.now();
      setShowWarning(false);
    };
    for (const name of ACTIVITY_EVENTS) window.addEventListener(name, onActivity, { passive: true });
    const check = setInterval(() => {
      const idle = Date.now() - lastActivity.current;
      if (idle >= IDLE_LOGOUT_MS) {
        setShouldLogout(true);
        setShowWarning(false);
      } else if (idle >= IDLE_WARNING_MS) {
        setShowWarning(true);
        setRemainingSeconds(Math.ceil((IDLE_LOGOUT_MS - idle) / 1000));
      } else {
        setShowWarning(false);
      }
    }, IDLE_CHECK_MS);
    return () => {
      for (const name of ACTIVITY_EVENTS) window.removeEventListener(name, onActivity);
      clearInterval(check);
    };
  }, [active]);

  const resetActivity = useCallback(() => {
    lastActivity.current = Date.now();
    setShowWarning(false);
    setShouldLogout(false);
  }, []);

  return { showWarning, remainingSeconds, shouldLogout, resetActivity };
}
