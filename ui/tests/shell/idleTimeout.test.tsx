import { fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAppStore } from "../../src/store/appStore";
import { SESSION, settle, startApp } from "../support/renderApp";

const SECOND = 1_000;

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "log").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
});

const modal = () => screen.queryByRole("alertdialog");

async function signedIn() {
  const app = startApp({ auth_get_session: SESSION });
  await settle();
  return app;
}

describe("idle sign-out", () => {
  it("warns from 540 s, counts down to 1 second, and signs out at 600 s with the cache emptied", async () => {
    const app = await signedIn();

    await settle(539 * SECOND);
    expect(modal()).toBeNull();

    await settle(SECOND);
    expect(modal()).toHaveTextContent("Session Expiring");
    expect(modal()).toHaveTextContent("You've been inactive for a while.");
    expect(modal()).toHaveTextContent("You'll be signed out in 60 seconds.");
    expect(screen.getByRole("button", { name: "Stay Signed In" })).toHaveFocus();

    await settle(58 * SECOND);
    expect(modal()).toHaveTextContent("You'll be signed out in 2 seconds.");
    await settle(SECOND);
    expect(modal()).toHaveTextContent("You'll be signed out in 1 second.");

    app.client.setQueryData(["claimed-leads", {}], [{ id: "c-1" }]);
    expect(app.client.getQueryCache().getAll().length).toBeGreaterThan(1);
    expect(app.callsOf("auth_logout")).toHaveLength(0);

    await settle(SECOND);
    expect(app.callsOf("auth_logout")).toHaveLength(1);
    expect(modal()).toBeNull();
    expect(screen.getByRole("button", { name: "Sign in" })).toBeInTheDocument();
    expect(app.client.getQueryCache().getAll()).toHaveLength(0);
    expect(useAppStore.getState().user).toBeNull();
  });

  it("closes the warning on a key press and restarts the ten minutes", async () => {
    const app = await signedIn();
    await settle(545 * SECOND);
    expect(modal()).toHaveTextContent("55 seconds");

    fireEvent.keyDown(document.body, { key: "a" });
    expect(modal()).toBeNull();

    await settle(539 * SECOND);
    expect(modal()).toBeNull();
    await settle(SECOND);
    expect(modal()).toHaveTextContent("60 seconds");
    expect(app.callsOf("auth_logout")).toHaveLength(0);
  });

  it.each([
    ["mousedown", (target: Element) => fireEvent.mouseDown(target)],
    ["scroll", (target: Element) => fireEvent.scroll(target)],
    ["touchstart", (target: Element) => fireEvent.touchStart(target)],
  ])("counts %s as activity", async (_name, press) => {
    await signedIn();
    await settle(300 * SECOND);
    press(window as unknown as Element);
    await settle(300 * SECOND);
    expect(modal()).toBeNull();
  });

  it("does not count pointer movement", async () => {
    await signedIn();
    await settle(300 * SECOND);
    fireEvent.mouseMove(document.body);
    await settle(240 * SECOND);
    expect(modal()).toHaveTextContent("60 seconds");
  });

  it("keeps the session with Stay Signed In and ends it with Sign Out", async () => {
    const app = await signedIn();
    await settle(550 * SECOND);
    fireEvent.click(screen.getByRole("button", { name: "Stay Signed In" }));
    expect(modal()).toBeNull();
    await settle(539 * SECOND);
    expect(modal()).toBeNull();

    await settle(SECOND);
    fireEvent.click(screen.getByRole("button", { name: "Sign Out" }));
    await settle();
    expect(app.callsOf("auth_logout")).toHaveLength(1);
    expect(screen.getByRole("button", { name: "Sign in" })).toBeInTheDocument();
  });

  it("starts a fresh ten minutes at sign-in, however long the sign-in screen was shown", async () => {
    const app = startApp({ auth_login: SESSION });
    await settle();
    await settle(590 * SECOND);

    fireEvent.click(screen.getByRole("button", { name: "Sign in" }));
    await settle();
    await settle(539 * SECOND);
    expect(modal()).toBeNull();
    expect(app.callsOf("auth_logout")).toHaveLength(0);
    await settle(61 * SECOND);
    expect(app.callsOf("auth_logout")).toHaveLength(1);
  });

  it("does not run while signed out", async () => {
    const app = startApp();
    await settle(1_200 * SECOND);
    expect(modal()).toBeNull();
    expect(app.callsOf("auth_logout")).toHaveLength(0);
  });
});
