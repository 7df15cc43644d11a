// The signed-in frame: the sidebar beside a scrolling column with the update and invitation
// banners over the page. Pending invitations are read when the frame is created and whenever
// the user's e-mail changes; they are not polled. The frame runs the background update check.

import { useEffect, useRef, type ReactNode } from "react";
import { getMyPendingInvitations } from "../api/commands";
import { useAppStore } from "../store/appStore";
import { InvitationBanner } from "./InvitationBanner";
import { Sidebar } from "./Sidebar";
import { UpdateBanner } from "./UpdateBanner";
import { useUpdateCheck } from "./useUpdateCheck";

export function AppLayout({ children }: { children: ReactNode }) {
  const email = useAppStore((state) => state.user?.email);
  const setPendingInvites = useAppStore((state) => state.setPendingInvites);
  const view = useAppStore((state) => state.currentView);
  const column = useRef<HTMLDivElement>(null);
  useUpdateCheck();

  // Each page opens at its top, not where the page before was scrolled to.
  useEffect(() => {
    if (column.current) column.current.scrollTop = 0;
  }, [view]);

  useEffect(() => {
    if (!email) return;
    // An answer for an earlier user or an ended session must not reach the banner.
    let current = true;
    getMyPendingInvitations().then(
      (invites) => {
        if (current) setPendingInvites(invites ?? []);
      },
      (reason) => console.error("Failed to load pending invitations:", reason),
    );
    return () => {
      current = false;
    };
  }, [email, setPendingInvites]);

  return (
    <div className="flex h-screen overflow-hidden bg-background text-foreground">
      <Sidebar />
      <div ref={column} data-testid="page-column" className="flex min-w-0 flex-1 flex-col overflow-y-auto">
        <UpdateBanner />
        <InvitationBanner />
        <main className="flex min-h-0 flex-1 flex-col">{children}</main>
      </div>
    </div>
  );
}
