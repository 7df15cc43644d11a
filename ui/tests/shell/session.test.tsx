import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAppStore } from "../../src/store/appStore";
import {
  deferred,
  invitation,
  rejectWith,
  SESSION,
  settle,
  startApp,
  TENANT,
  USER,
} from "../support/renderApp";

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "log").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
});

const signInButton = () => screen.getByRole("button", { name: "Sign in" });

describe("start of the interface", () => {
  it("shows the loading view while the session is read, then the sign-in screen without a session", async () => {
    const session = deferred<null>();
    const app = startApp({ auth_get_session: () => session.promise });
    expect(screen.getByText("Loading...")).toBeInTheDocument();

    session.resolve(null);
    await settle();
    expect(signInButton()).toBeInTheDocument();
    expect(screen.getByText("Court lead management system")).toBeInTheDocument();
    expect(app.callsOf("auth_login")).toHaveLength(0);
  });

  it("opens on the Dashboard without a sign-in when the native side holds a session", async () => {
    const app = startApp({ auth_get_session: SESSION });
    await settle();
    expect(screen.queryByRole("button", { name: "Sign in" })).toBeNull();
    expect(screen.getByRole("heading", { name: "Dashboard" })).toBeInTheDocument();
    expect(useAppStore.getState().user).toEqual(USER);
    expect(useAppStore.getState().tenant).toEqual(TENANT);
    expect(app.callsOf("auth_get_session")).toEqual([{ cmd: "auth_get_session", args: {} }]);
  });

  it("leaves a failed session check signed out and writes it to the console", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    startApp({ auth_get_session: rejectWith("Token refresh failed: invalid_grant") });
    await settle();
    expect(signInButton()).toBeInTheDocument();
    expect(consoleError).toHaveBeenCalledWith(
      "Failed to check session:",
      expect.objectContaining({ message: "Token refresh failed: invalid_grant" }),
    );
  });
});

describe("sign-in", () => {
  it("invokes auth_login, shows the loading view while it runs, then the signed-in frame", async () => {
    const login = deferred<typeof SESSION>();
    const app = startApp({ auth_login: () => login.promise });
    await settle();

    fireEvent.click(signInButton());
    expect(app.callsOf("auth_login")).toEqual([{ cmd: "auth_login", args: {} }]);
    expect(screen.getByText("Loading...")).toBeInTheDocument();

    login.resolve(SESSION);
    await settle();
    expect(screen.getByRole("heading", { name: "Dashboard" })).toBeInTheDocument();
    expect(screen.getByText("ML")).toBeInTheDocument();
    expect(useAppStore.getState().tenant).toEqual(TENANT);
  });

  it("never puts the placeholder names of an absent user into the frame, not even for a moment", async () => {
    const login = deferred<typeof SESSION>();
    startApp({ auth_login: () => login.promise });
    await settle();
    const shown: string[] = [];
    const observer = new MutationObserver((records) => {
      for (const record of records) {
        if (record.oldValue) shown.push(record.oldValue);
        for (const node of [...record.addedNodes, ...record.removedNodes]) shown.push(node.textContent ?? "");
      }
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true, characterDataOldValue: true });

    fireEvent.click(signInButton());
    login.resolve(SESSION);
    await settle();
    observer.disconnect();
    expect(screen.getByText("ML")).toBeInTheDocument();
    expect(shown.filter((text) => /\bDU\b|Demo User|Demo Company/.test(text))).toEqual([]);
  });

  it.each([
    "Login cancelled — window was closed",
    "Login window already open",
    "Token exchange failed: Token exchange failed: {\"error\":\"invalid_grant\"}",
  ])("shows the rejection %j in the red box", async (text) => {
    startApp({ auth_login: rejectWith(text) });
    await settle();
    fireEvent.click(signInButton());
    await settle();
    expect(screen.getByRole("alert")).toHaveTextContent(text);
    expect(signInButton()).toBeEnabled();
  });

  it("runs the same sign-in from Sign up, and a new attempt clears the old error", async () => {
    const app = startApp({ auth_login: rejectWith("access_denied") });
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Sign up" }));
    await settle();
    expect(screen.getByRole("alert")).toHaveTextContent("access_denied");

    app.answer("auth_login", SESSION);
    fireEvent.click(signInButton());
    await settle();
    expect(app.callsOf("auth_login")).toHaveLength(2);
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByRole("heading", { name: "Dashboard" })).toBeInTheDocument();
  });
});

describe("end of a session", () => {
  it("on auth:session-expired shows the sign-in screen at once without calling auth_logout", async () => {
    const log = vi.mocked(console.log);
    const app = startApp({ auth_get_session: SESSION });
    await settle();
    expect(app.bridge.listenerCount("auth:session-expired")).toBe(1);

    app.emit("auth:session-expired");
    expect(signInButton()).toBeInTheDocument();
    expect(app.callsOf("auth_logout")).toHaveLength(0);
    expect(log).toHaveBeenCalledWith("[auth] Session expired — forcing logout");
  });

  it("empties the query cache and the session fields of the store, and keeps the rest", async () => {
    const app = startApp({
      auth_get_session: SESSION,
      get_my_pending_invitations: [invitation("i-1", "Harbor Legal Aid")],
    });
    await settle();
    act(() => {
      const store = useAppStore.getState();
      store.setCurrentView("analytics");
      store.setSidebarMode("expanded");
      store.toggleLeadSelection(7);
      store.addClaimedLeadIds([8]);
      store.dismissInviteBanner();
      store.setUpdateAvailable(true, "2.0.0");
    });
    app.client.setQueryData(["dashboard-stats"], { total_claimed: 12 });
    expect(useAppStore.getState().pendingInvites).toHaveLength(1);

    app.emit("auth:session-expired");
    const after = useAppStore.getState();
    expect(app.client.getQueryCache().getAll()).toHaveLength(0);
    expect(after.user).toBeNull();
    expect(after.tenant).toBeNull();
    expect(after.selectedLeadIds.size).toBe(0);
    expect(after.claimedLeadIds.size).toBe(0);
    expect(after.pendingInvites).toEqual([]);
    expect(after.inviteBannerDismissed).toBe(false);
    expect(after.currentView).toBe("analytics");
    expect(after.sidebarMode).toBe("expanded");
    expect(after.updateAvailable).toBe(true);
  });

  it("signs out from the account menu, and still signs the interface out when auth_logout fails", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    const app = startApp({ auth_get_session: SESSION, auth_logout: rejectWith("Database error: gone") });
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Maria Lopez" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Log out" }));
    await settle();
    expect(app.callsOf("auth_logout")).toHaveLength(1);
    expect(signInButton()).toBeInTheDocument();
    expect(consoleError).toHaveBeenCalledWith("Logout failed:", expect.anything());
  });

  it("drops pending invitations of the previous user that arrive after the session ended", async () => {
    const lateInvites = deferred<unknown[]>();
    const app = startApp({ auth_get_session: SESSION, get_my_pending_invitations: () => lateInvites.promise });
    await settle();
    app.emit("auth:session-expired");

    lateInvites.resolve([invitation("i-1", "Harbor Legal Aid")]);
    await settle();
    expect(useAppStore.getState().pendingInvites).toEqual([]);

    app.answer("get_my_pending_invitations", []);
    app.answer("auth_login", { user: { ...USER, id: "u-2", email: "ben@other.example", first_name: "Ben" }, tenant: TENANT });
    fireEvent.click(signInButton());
    await settle();
    expect(screen.queryByText(/invited to join/)).toBeNull();
    expect(useAppStore.getState().user?.first_name).toBe("Ben");
  });
});

describe("background session refresh", () => {
  it("takes the refreshed user and tenant in place: no loading view, open dialogs and typed text stay", async () => {
    const app = startApp({ auth_get_session: SESSION, get_user_tenants: [] });
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Maria Lopez" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Create Organization" }));
    const field = screen.getByLabelText("Organization Name");
    fireEvent.change(field, { target: { value: "Bay Area Counsel" } });
    const tenantsRead = app.callsOf("get_user_tenants").length;

    const refreshed = deferred<typeof SESSION>();
    app.answer("auth_get_session", () => refreshed.promise);
    app.emit("auth:session-refreshed");
    expect(screen.queryByText("Loading...")).toBeNull();
    await act(async () =>
      refreshed.resolve({ user: { ...USER, last_name: "Lopez-Reyes" }, tenant: { ...TENANT, name: "Lopez Reyes LLP" } }),
    );
    await settle();

    expect(app.callsOf("auth_get_session")).toHaveLength(2);
    expect(useAppStore.getState().user?.last_name).toBe("Lopez-Reyes");
    expect(useAppStore.getState().tenant?.name).toBe("Lopez Reyes LLP");
    expect(screen.getByRole("button", { name: "Maria Lopez-Reyes" })).toBeInTheDocument();
    expect(screen.getByRole("dialog", { name: "Create New Organization" })).toBeInTheDocument();
    expect(screen.getByLabelText("Organization Name")).toBe(field);
    expect(field).toHaveValue("Bay Area Counsel");
    // The frame was not built anew.
    expect(app.callsOf("get_user_tenants")).toHaveLength(tenantsRead);
  });

  it("keeps the session as it was when the refreshed read answers nothing or fails", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    const app = startApp({ auth_get_session: SESSION });
    await settle();
    for (const answer of [null, rejectWith("Database error: timeout")]) {
      app.answer("auth_get_session", answer);
      app.emit("auth:session-refreshed");
      await settle();
      expect(useAppStore.getState().user).toEqual(USER);
      expect(screen.getByRole("button", { name: "Maria Lopez" })).toBeInTheDocument();
    }
    expect(consoleError).toHaveBeenCalledWith("Failed to check session:", expect.objectContaining({ message: "Database error: timeout" }));
  });

  it("stops listening when the interface goes away", async () => {
    const app = startApp();
    await settle();
    expect(app.bridge.listenerCount("auth:session-refreshed")).toBe(1);
    app.unmount();
    expect(app.bridge.listenerCount("auth:session-refreshed")).toBe(0);
    expect(app.bridge.listenerCount("auth:session-expired")).toBe(0);
  });
});
