// The background update check of the signed-in frame: once 3 s after the frame is shown, then
// every 10 minutes while it stays. A found update re-arms the banner; none or a failure changes
// nothing.

import { useEffect } from "react";
import { checkForUpdate } from "../api/updater";
import { useAppStore } from "../store/appStore";

export const FIRST_UPDATE_CHECK_MS = 3_000;
export const UPDATE_CHECK_INTERVAL_MS = 600_000;

export function useUpdateCheck() {
  const setUpdateAvailable = useAppStore((state) => state.setUpdateAvailable);

  useEffect(() => {
    // An answer that arrives after the frame has gone (a sign-out) must not show a banner.
    let current = true;
    const check = () => {
      checkForUpdate().then(
        (update) => {
          if (current && update) setUpdateAvailable(true, update.version);
        },
        (reason) => console.debug("Update check failed:", reason),
      );
    };
    const first = setTimeout(check, FIRST_UPDATE_CHECK_MS);
    const every = setInterval(check, UPDATE_CHECK_INTERVAL_MS);
    return () => {
      current = false;
      clearTimeout(first);
      clearInterval(every);
    };
  }, [setUpdateAvailable]);
}
