import { fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAppStore } from "../../src/store/appStore";
import { deferred, rejectWith, SESSION, settle, startApp } from "../support/renderApp";

const SECOND = 1_000;
const MINUTE = 60 * SECOND;
const UPDATE = { rid: 1, currentVersion: "1.14.1", version: "1.15.0", date: "2026-09-01T12:00:00Z", body: "Faster." };

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "log").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
});

const banner = () => screen.queryByRole("status", { name: "Update available" });

async function signedIn(check: unknown) {
  const app = startApp({ auth_get_session: SESSION, "plugin:updater|check": check });
  await settle();
  return app;
}

/** Lets time pass with a key press every minute, so that the idle sign-out stays away. */
async function passActively(ms: number) {
  for (let left = ms; left > 0; left -= MINUTE) {
    fireEvent.keyDown(document.body, { key: "a" });
    await settle(Math.min(MINUTE, left));
  }
}

describe("background update check", () => {
  it("checks 3 s after the frame shows, then every 10 minutes, and stops on sign-out", async () => {
    const app = await signedIn(null);
    const checks = () => app.callsOf("plugin:updater|check");

    await settle(2_999);
    expect(checks()).toHaveLength(0);
    await settle(1);
    expect(checks()).toEqual([{ cmd: "plugin:updater|check", args: {} }]);

    await passActively(10 * MINUTE - 3 * SECOND - 1);
    expect(checks()).toHaveLength(1);
    await settle(1);
    expect(checks()).toHaveLength(2);
    await passActively(10 * MINUTE);
    expect(checks()).toHaveLength(3);

    app.emit("auth:session-expired");
    expect(screen.getByRole("button", { name: "Sign in" })).toBeInTheDocument();
    await settle(30 * MINUTE);
    expect(checks()).toHaveLength(3);
  });

  it("a sign-out within the first 3 s cancels the first check", async () => {
    const app = await signedIn(null);
    await settle(2 * SECOND);
    app.emit("auth:session-expired");
    await settle(20 * MINUTE);
    expect(app.callsOf("plugin:updater|check")).toHaveLength(0);
  });

  it("an answer that arrives after the sign-out shows nothing", async () => {
    const answer = deferred<typeof UPDATE>();
    const app = await signedIn(() => answer.promise);
    await settle(3 * SECOND);
    app.emit("auth:session-expired");
    answer.resolve(UPDATE);
    await settle();
    expect(useAppStore.getState().updateAvailable).toBe(false);
  });

  it("a failed check only writes a debug line", async () => {
    const debug = vi.spyOn(console, "debug").mockImplementation(() => {});
    await signedIn(rejectWith("the update feed could not be reached: refused"));
    await settle(3 * SECOND);
    expect(debug).toHaveBeenCalledWith("Update check failed:", expect.anything());
    expect(useAppStore.getState().updateAvailable).toBe(false);
    expect(banner()).toBeNull();
  });
});

describe("UpdateBanner", () => {
  it("shows the found version in bold; Update Now opens Settings on About", async () => {
    await signedIn(UPDATE);
    expect(banner()).toBeNull();
    await settle(3 * SECOND);
    expect(banner()).toHaveTextContent("A new version is available: v1.15.0");
    expect(screen.getByText("v1.15.0").tagName).toBe("STRONG");
    expect(useAppStore.getState()).toMatchObject({ updateAvailable: true, updateVersion: "1.15.0" });
    expect(screen.getByTestId("settings-badge")).toHaveTextContent("!");

    fireEvent.click(screen.getByRole("button", { name: "Update Now" }));
    await settle();
    expect(useAppStore.getState().currentView).toBe("settings");
    expect(screen.getByRole("heading", { name: "About" })).toBeInTheDocument();
    expect(useAppStore.getState().settingsTab).toBeNull();
    // The update found is offered at once, without pressing "Check for Updates" again.
    await settle();
    expect(screen.getByRole("region", { name: "Update available" })).toHaveTextContent("1.15.0");
  });

  it("after Dismiss it comes back at the next check that finds an update, and a check that finds none keeps it", async () => {
    const app = await signedIn(UPDATE);
    await settle(3 * SECOND);
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(banner()).toBeNull();

    await passActively(10 * MINUTE - 3 * SECOND);
    expect(app.callsOf("plugin:updater|check")).toHaveLength(2);
    expect(banner()).toHaveTextContent("v1.15.0");

    app.answer("plugin:updater|check", null);
    await passActively(10 * MINUTE);
    expect(app.callsOf("plugin:updater|check")).toHaveLength(3);
    expect(banner()).toHaveTextContent("v1.15.0");
  });
});
