// The band over the page that tells the user about invitations to other organizations.
// Dismissing it lasts until the page is reloaded or a new session starts.

import { ChevronRight, Mail, X } from "lucide-react";
import { useAppStore } from "../store/appStore";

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
    <div
      role="status"
      className="flex items-center gap-3 bg-linear-to-r from-blue-600 to-blue-500 px-6 py-3 text-sm text-white shadow-sm"
    >
      <span className="flex h-8 w-8 shrink-0 items-center justify-center rounded-full bg-white/20">
        <Mail className="h-4 w-4" aria-hidden />
      </span>
      <p className="min-w-0 flex-1">
        {invites.length === 1 ? (
          <>
            You've been invited to join <strong className="font-semibold">{invites[0].tenant_name}</strong>
          </>
        ) : (
          <>
            You have <strong className="font-semibold">{invites.length} pending invitations</strong> to
            join organizations
          </>
        )}
      </p>
      <button
        type="button"
        onClick={viewInvites}
        className="inline-flex shrink-0 items-center gap-1 rounded-lg bg-white px-3 py-1.5 text-sm font-medium text-blue-700 hover:bg-blue-50"
      >
        View Invites
        <ChevronRight className="h-4 w-4" aria-hidden />
      </button>
      <button
        type="button"
        aria-label="Dismiss"
        onClick={dismiss}
        className="flex h-7 w-7 shrink-0 items-center justify-center rounded-full hover:bg-white/20"
      >
        <X className="h-4 w-4" aria-hidden />
      </button>
    </div>
  );
}
