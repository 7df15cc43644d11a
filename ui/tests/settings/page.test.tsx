import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAppStore } from "../../src/store/appStore";
import { invitation, settle } from "../support/renderApp";
import { flush, openSettings, openTab, rail } from "./settingsApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const railLabels = () => rail().getAllByRole("button").map((b) => b.textContent);

describe("tab rail", () => {
  it.each([
    ["admin", ["General", "Export Rules", "Integrations", "Team", "Tenant Account", "User Account", "About"]],
    ["member", ["General", "Export Rules", "User Account", "About"]],
    ["viewer", ["General", "Export Rules", "User Account", "About"]],
  ])("shows a %s the tabs of the role, General chosen", async (role, labels) => {
    await openSettings({}, { role });
    expect(screen.getByRole("heading", { name: "Settings" })).toBeInTheDocument();
    expect(railLabels()).toEqual(labels);
    expect(rail().getByRole("button", { name: "General" })).toHaveAttribute("aria-current", "page");
    expect(screen.getByRole("heading", { name: "General" })).toBeInTheDocument();
  });

  it("opens the tab asked for through the store and clears the request, also while shown", async () => {
    await openSettings({}, {}, "user");
    expect(screen.getByRole("heading", { name: "User Account" })).toBeInTheDocument();
    expect(useAppStore.getState().settingsTab).toBeNull();

    act(() => useAppStore.getState().setSettingsTab("tenant"));
    await flush();
    expect(screen.getByRole("heading", { name: "Tenant Account" })).toBeInTheDocument();
    expect(rail().getByRole("button", { name: "Tenant Account" })).toHaveAttribute("aria-current", "page");
    expect(useAppStore.getState().settingsTab).toBeNull();
  });

  it("the invitation banner's View Invites opens the user tab with the invitations", async () => {
    const app = await openSettings({ get_my_pending_invitations: [invitation("i-1", "Harbor Legal Aid")] });
    await openTab("Team");
    fireEvent.click(screen.getByRole("button", { name: "View Invites" }));
    await flush();
    expect(screen.getByRole("heading", { name: "User Account" })).toBeInTheDocument();
    expect(screen.getByRole("region", { name: "Pending Invitations" })).toHaveTextContent("Harbor Legal Aid");
    expect(app.callsOf("get_my_pending_invitations")).toHaveLength(1);
  });

  it("badges User Account with the invitation count and About with ! when an update is there", async () => {
    await openSettings({ get_my_pending_invitations: [invitation("i-1", "A"), invitation("i-2", "B")] });
    expect(rail().getByRole("button", { name: /^User Account/ })).toHaveTextContent("User Account2");
    expect(rail().getByRole("button", { name: /^About/ })).toHaveTextContent(/^About$/);
    act(() => useAppStore.getState().setUpdateAvailable(true, "2.0.0"));
    expect(rail().getByRole("button", { name: /^About/ })).toHaveTextContent("About!");
  });

  it("an admin-only tab asked for by a member shows nothing of it", async () => {
    const app = await openSettings({ get_team_members: [] }, { role: "member" });
    act(() => useAppStore.getState().setSettingsTab("team"));
    await flush();
    expect(screen.queryByRole("heading", { name: "Team" })).toBeNull();
    expect(app.callsOf("get_team_members")).toHaveLength(0);
  });

  it("choosing a tab again creates it anew: unsaved input is lost and data read again", async () => {
    const app = await openSettings({ get_team_members: [], get_pending_invitations: [] });
    await openTab("Team");
    fireEvent.change(screen.getByPlaceholderText("Email address"), { target: { value: "typed@example.com" } });
    await openTab("Team");
    expect(screen.getByPlaceholderText("Email address")).toHaveValue("");
    expect(app.callsOf("get_team_members")).toHaveLength(2);
    await settle();
  });
});
