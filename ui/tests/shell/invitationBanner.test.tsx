import { fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAppStore } from "../../src/store/appStore";
import { invitation, rejectWith, SESSION, settle, startApp, USER } from "../support/renderApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const TWO = [invitation("i-1", "Harbor Legal Aid"), invitation("i-2", "Westside Defense Group")];
const banner = () => screen.queryByRole("status");

async function signedInWith(invites: unknown) {
  const app = startApp({ auth_get_session: SESSION, get_my_pending_invitations: invites });
  await settle();
  return app;
}

describe("InvitationBanner", () => {
  it("names the organization of a single invitation in bold", async () => {
    await signedInWith([TWO[0]]);
    expect(banner()).toHaveTextContent("You've been invited to join Harbor Legal Aid");
    expect(screen.getByText("Harbor Legal Aid").tagName).toBe("STRONG");
  });

  it("counts several invitations", async () => {
    await signedInWith(TWO);
    expect(banner()).toHaveTextContent("You have 2 pending invitations to join organizations");
    expect(screen.getByText("2 pending invitations").tagName).toBe("STRONG");
  });

  it.each([
    ["no invitations", []],
    ["a failed read", rejectWith("Not authenticated")],
  ])("is absent with %s", async (_case, invites) => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    await signedInWith(invites);
    expect(banner()).toBeNull();
    if (typeof invites === "function") {
      expect(consoleError).toHaveBeenCalledWith("Failed to load pending invitations:", expect.anything());
    }
  });

  it("View Invites opens Settings on the user tab", async () => {
    await signedInWith(TWO);
    fireEvent.click(screen.getByRole("button", { name: "View Invites" }));
    expect(useAppStore.getState().currentView).toBe("settings");
    expect(screen.getByRole("heading", { name: "Settings" })).toBeInTheDocument();
    // The page opened the tab asked for and cleared the request.
    expect(screen.getByRole("heading", { name: "User Account" })).toBeInTheDocument();
    expect(useAppStore.getState().settingsTab).toBeNull();
  });

  it("Dismiss hides it for the page's life while the Settings badge still counts", async () => {
    await signedInWith(TWO);
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(banner()).toBeNull();
    expect(screen.getByTestId("settings-badge")).toHaveTextContent("2");

    fireEvent.click(screen.getByRole("button", { name: "Lead Explorer" }));
    fireEvent.click(screen.getByRole("button", { name: "Dashboard" }));
    expect(banner()).toBeNull();
  });

  it("comes back after a new sign-in", async () => {
    const app = await signedInWith(TWO);
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    app.emit("auth:session-expired");
    app.answer("auth_login", SESSION);
    fireEvent.click(screen.getByRole("button", { name: "Sign in" }));
    await settle();
    expect(banner()).toHaveTextContent("You have 2 pending invitations");
    expect(app.callsOf("get_my_pending_invitations")).toHaveLength(2);
  });

  it("is not asked for when the user has no e-mail", async () => {
    vi.spyOn(console, "log").mockImplementation(() => {});
    const app = startApp({ auth_get_session: { user: { ...USER, email: "" }, tenant: SESSION.tenant } });
    await settle();
    expect(screen.getByRole("heading", { name: "Dashboard" })).toBeInTheDocument();
    expect(app.callsOf("get_my_pending_invitations")).toHaveLength(0);
  });
});
