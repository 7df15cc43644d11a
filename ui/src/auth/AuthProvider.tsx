// The interface's session: the session check at start and after a background refresh, sign-in
// through the native sign-in window, sign-out, the session events of the native side and the
// idle sign-out. A background refresh takes the new user and tenant in place, without the
// loading view, so that open dialogs, typed text and running batches survive it. Ending a session empties the query cache and the session-bound fields of the
// store, so that the next sign-in (possibly of another user) starts without anything of it.
// Everything runs on the interface's single thread; invocations overlap freely.

import { useQueryClient } from "@tanstack/react-query";
import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from "react";
import { errorText, listen, type Unlisten } from "../api/bridge";
import { authGetSession, authLogin, authLogout } from "../api/commands";
import type { Tenant, User } from "../api/types";
import { useAppStore } from "../store/appStore";
import { useIdleTimeout } from "./useIdleTimeout";

export interface AuthContextValue {
  user: User | null;
  tenant: Tenant | null;
  /** True while the session is read or a sign-in runs; shared by both, the first to end clears it. */
  isLoading: boolean;
  isAuthenticated: boolean;
  /** The text of the last failed sign-in. */
  error: string | null;
  showTimeoutWarning: boolean;
  timeoutRemainingSeconds: number;
  resetActivity: () => void;
  /** Rejects with the sign-in's failure after keeping its text in `error`. */
  login: () => Promise<void>;
  /** Never rejects: a failed sign-out on the native side still signs the interface out. */
  logout: () => Promise<void>;
}

const AuthContext = createContext<AuthContextValue | null>(null);

export function AuthProvider({ children }: { children: ReactNode }) {
  const queryClient = useQueryClient();
  const [user, setUser] = useState<User | null>(null);
  const [tenant, setTenant] = useState<Tenant | null>(null);
  const [isLoading, setIsLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const isAuthenticated = user !== null;
  const idle = useIdleTimeout(isAuthenticated);
  const { resetActivity } = idle;

  const endSession = useCallback(() => {
    setUser(null);
    setTenant(null);
    queryClient.clear();
    useAppStore.getState().resetSessionState();
  }, [queryClient]);

  /** Reads the session; a null answer changes nothing. */
  const readSession = useCallback(async () => {
    try {
      const session = await authGetSession();
      if (session) {
        setUser(session.user);
        setTenant(session.tenant);
      }
    } catch (reason) {
      console.error("Failed to check session:", reason);
    }
  }, []);

  const checkSession = useCallback(async () => {
    setIsLoading(true);
    try {
      await readSession();
    } finally {
      setIsLoading(false);
    }
  }, [readSession]);

  const login = useCallback(async () => {
    setIsLoading(true);
    setError(null);
    try {
      const result = await authLogin();
      setUser(result.user);
      setTenant(result.tenant);
      resetActivity();
    } catch (reason) {
      setError(errorText(reason));
      throw reason;
    } finally {
      setIsLoading(false);
    }
  }, [resetActivity]);

  const logout = useCallback(async () => {
    try {
      await authLogout();
    } catch (reason) {
      console.error("Logout failed:", reason);
    }
    endSession();
  }, [endSession]);

  useEffect(() => {
    void checkSession();
  }, [checkSession]);

  useEffect(() => {
    let stopped = false;
    const stops: Unlisten[] = [];
    const keep = (registration: Promise<Unlisten>) =>
      registration.then(
        (stop) => (stopped ? stop() : stops.push(stop)),
        (reason) => console.error("Failed to listen for session events:", reason),
      );
    keep(
      listen("auth:session-refreshed", () => {
        console.log("[auth] Session refreshed by background task");
        // The frame stays as it is: only the user and the tenant are taken anew.
        void readSession();
      }),
    );
    keep(
      listen("auth:session-expired", () => {
        // The native side has already ended its session: nothing to invoke.
        console.log("[auth] Session expired — forcing logout");
        endSession();
      }),
    );
    return () => {
      stopped = true;
      for (const stop of stops) stop();
    };
  }, [readSession, endSession]);

  useEffect(() => {
    if (!idle.shouldLogout) return;
    console.log("[auth] Idle timeout reached — logging out");
    void logout();
  }, [idle.shouldLogout, logout]);

  const value = useMemo<AuthContextValue>(
    () => ({
      user,
      tenant,
      isLoading,
      isAuthenticated,
      error,
      showTimeoutWarning: idle.showWarning,
      timeoutRemainingSeconds: idle.remainingSeconds,
      resetActivity,
      login,
      logout,
    }),
    [user, tenant, isLoading, isAuthenticated, error, idle.showWarning, idle.remainingSeconds, resetActivity, login, logout],
  );
  return <AuthContext.Provider value={value}>{children}</AuthContext.Provider>;
}

export function useAuth(): AuthContextValue {
  const context = useContext(AuthContext);
  if (!context) throw new Error("useAuth must be used within an AuthProvider");
  return context;
}
