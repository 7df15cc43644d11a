// Starts the whole interface (query cache, theme, session, root view) over the fake bridge,
// as the page does, with a fresh store and cache. Commands answer from the table given; a
// command without an answer rejects the way an unbuilt one does.

import { QueryClientProvider } from "@tanstack/react-query";
import { act, render } from "@testing-library/react";
import { beforeAll, vi } from "vitest";
import type { Tenant, User, UserTenant } from "../../src/api/types";
import { AppRoot } from "../../src/app/AppRoot";
import { preloadSignedIn } from "../../src/app/signedInFrame";
import { AuthProvider } from "../../src/auth/AuthProvider";
import { createQueryClient } from "../../src/lib/queryClient";
import { useAppStore } from "../../src/store/appStore";
import { ThemeProvider } from "../../src/theme/ThemeProvider";
import { installFakeBridge, type Invocation } from "./fakeBridge";
import { installColorScheme } from "./matchMedia";

export const USER: User = {
  id: "u-1",
  email: "maria.lopez@lopezlaw.example",
  first_name: "Maria",
  last_name: "Lopez",
  role: "admin",
};
export const TENANT: Tenant = { id: "t-1", name: "Lopez & Partners LLP" };
export const SESSION = { user: USER, tenant: TENANT };

export const MEMBERSHIPS: UserTenant[] = [
  { id: "m-1", user_id: "u-1", tenant_id: "t-1", tenant_name: "Lopez & Partners LLP", role: "admin", is_primary: true },
  { id: "m-2", user_id: "u-1", tenant_id: "t-2", tenant_name: "Harbor Legal Aid", role: "member", is_primary: false },
];

export function invitation(id: string, tenantName: string) {
  return {
    id,
    tenant_id: `t-${id}`,
    email: USER.email,
    role: "member",
    invited_by: "u-9",
    expires_at: "2099-01-01T00:00:00Z",
    accepted_at: null,
    created_at: "2026-01-01T00:00:00Z",
    tenant_name: tenantName,
  };
}

/** An answer that rejects with the text given, as the native side does. */
export const rejectWith = (text: string) => () => {
  throw text;
};

/** A promise the test settles itself, for answers that must arrive later. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

// The interface loads the signed-in frame and its pages after its first screen; here they are
// loaded before, so that a test sees them as the interface does once they are there.
beforeAll(() =>
  Promise.all(
    ["dashboard", "explorer", "claimed", "storage", "analytics", "letter-generator", "settings", "dev"].map(
      preloadSignedIn,
    ),
  ),
);

export type Answers = Record<string, unknown>;

const DEFAULT_ANSWERS: Answers = {
  auth_get_session: null,
  auth_logout: null,
  dev_check_access: false,
  get_user_tenants: [],
  get_my_pending_invitations: [],
  "plugin:updater|check": null,
  "plugin:app|version": "1.14.1",
  get_installation_type: "unknown",
  // The Dashboard, the first page, reads these at once.
  get_dashboard_stats: { total_claimed: 0, claimed_today: 0, claimed_this_month: 0, daily_limit: 10, monthly_limit: 50 },
  get_claimed_leads: [],
};

export function startApp(answers: Answers = {}) {
  installColorScheme(false);
  useAppStore.setState(useAppStore.getInitialState(), true);
  const table: Answers = { ...DEFAULT_ANSWERS, ...answers };
  const bridge = installFakeBridge((invocation: Invocation) => {
    if (!(invocation.cmd in table)) throw `${invocation.cmd} is not available in this build`;
    const answer = table[invocation.cmd];
    return typeof answer === "function" ? answer(invocation.args) : answer;
  });
  const client = createQueryClient();
  const view = render(
    <QueryClientProvider client={client}>
      <ThemeProvider>
        <AuthProvider>
          <AppRoot />
        </AuthProvider>
      </ThemeProvider>
    </QueryClientProvider>,
  );
  return {
    ...view,
    bridge,
    client,
    /** Changes what a command answers from now on. */
    answer(cmd: string, value: unknown) {
      table[cmd] = value;
    },
    callsOf: (cmd: string) => bridge.calls.filter((call) => call.cmd === cmd),
    emit: (event: string) => act(() => bridge.emit(event, null)),
  };
}

/** Lets pending answers arrive while the clock is faked. */
export async function settle(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}
