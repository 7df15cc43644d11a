// The root view: the loading view while the session is read or a sign-in runs, the sign-in
// screen when no one is signed in, else the signed-in frame with the page of `currentView`
// and, during the last idle minute, the warning before the sign-out. The frame and the pages
// are loaded after the first screen (the loading view stays until the frame is there).

import { Suspense, useLayoutEffect } from "react";
import { useAuth } from "../auth/AuthProvider";
import { LoginScreen } from "../auth/LoginScreen";
import { SessionExpiringModal } from "../auth/SessionExpiringModal";
import { useAppStore } from "../store/appStore";
import { LoadingView } from "./LoadingView";
import { pageForView } from "./pageForView";
import { AppLayout } from "./signedInFrame";

export function AppRoot() {
  const auth = useAuth();
  const currentView = useAppStore((state) => state.currentView);
  const setUser = useAppStore((state) => state.setUser);
  const setTenant = useAppStore((state) => state.setTenant);
  const storeUser = useAppStore((state) => state.user);
  const storeTenant = useAppStore((state) => state.tenant);

  // Before painting; the frame waits for them (below), so that it never shows the
  // placeholder names of an absent user or tenant.
  useLayoutEffect(() => {
    if (auth.user) setUser(auth.user);
  }, [auth.user, setUser]);
  useLayoutEffect(() => {
    if (auth.tenant) setTenant(auth.tenant);
  }, [auth.tenant, setTenant]);

  if (auth.isLoading) return <LoadingView />;
  if (!auth.isAuthenticated) return <LoginScreen />;
  // A frame built before the store holds the session's user would read the store's empty
  // fields; the copies above arrive in the same commit, so this view is never painted.
  if (!storeUser || (auth.tenant && !storeTenant)) return <LoadingView />;

  const Page = pageForView(currentView);
  return (
    <Suspense fallback={<LoadingView />}>
      <AppLayout>
        {/* Opening a page for the first time leaves its place empty for the moment it loads. */}
        <Suspense fallback={null}>
          <Page />
        </Suspense>
      </AppLayout>
      {auth.showTimeoutWarning && (
        <SessionExpiringModal
          remainingSeconds={auth.timeoutRemainingSeconds}
          onStay={auth.resetActivity}
          onSignOut={() => void auth.logout()}
        />
      )}
    </Suspense>
  );
}
