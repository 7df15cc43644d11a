// The band over the page that tells the user about invitations to other organizations.
// Dismissing it lasts until the page is reloaded or a new session starts.

import { Mail } from "lucide-react";
import { useAppStore } from "../store/appStore";
import { Banner } from "./Banner";

export function InvitationBanner() {
  const invites = useAppStore((state) => state.pendingInvites);
  const dismissed = useAppStore((state) => state.inviteBannerDismissed);
  const dismiss = useAppStore((state) => state.dismissInviteBanner);
  const setCurrentView = useAppStore((state) => state.setCurrentView);
  const setSettingsTab = useAppStore((state) => state.setSettingsTab);

  if (dismissed || invites.length === 0) return null;

  const viewInvites = () => {
    setSettingsTab("user");
    setCurrentView("settings");
  };

  return (
    <Banner
      icon={Mail}
      look="bg-linear-to-r from-blue-600 to-blue-500"
      actionLook="text-blue-700 hover:bg-blue-50"
      action="View Invites"
      onAction={viewInvites}
      onDismiss={dismiss}
    >
      {invites.length === 1 ? (
        <>
          You've been invited to join <strong className="font-semibold">{invites[0].tenant_name}</strong>
        </>
      ) : (
        <>
          You have <strong className="font-semibold">{invites.length} pending invitations</strong> to join
          organizations
        </>
      )}
    </Banner>
  );
}
