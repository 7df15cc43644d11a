// The band over the page that tells of a newer version found by the background check. "Update
// Now" opens Settings on About; "Dismiss" hides it until the next check finds an update.

import { Download } from "lucide-react";
import { useAppStore } from "../store/appStore";
import { Banner } from "./Banner";

export function UpdateBanner() {
  const available = useAppStore((state) => state.updateAvailable);
  const version = useAppStore((state) => state.updateVersion);
  const dismissed = useAppStore((state) => state.updateBannerDismissed);
  const dismiss = useAppStore((state) => state.dismissUpdateBanner);
  const setCurrentView = useAppStore((state) => state.setCurrentView);
  const setSettingsTab = useAppStore((state) => state.setSettingsTab);

  if (!available || dismissed) return null;

  const updateNow = () => {
    setSettingsTab("about");
    setCurrentView("settings");
  };

  return (
    <Banner
      label="Update available"
      icon={Download}
      look="bg-linear-to-r from-purple-600 to-fuchsia-600"
      actionLook="text-purple-700 hover:bg-purple-50"
      action="Update Now"
      onAction={updateNow}
      onDismiss={dismiss}
    >
      A new version is available: <strong className="font-semibold">v{version}</strong>
    </Banner>
  );
}
