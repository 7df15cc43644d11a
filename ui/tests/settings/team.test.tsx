import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Invitation, User } from "../../src/api/types";
import { deferred, rejectWith, USER, type Answers } from "../support/renderApp";
import { card, flush, openSettings, type } from "./settingsApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const ANN: User = { id: "u-2", email: "ann@lopezlaw.example", first_name: "Ann", last_name: "Lee", role: "viewer", avatar_url: "https://cdn.example/ann.png" };
const NAMELESS: User = { id: "u-3", email: "x@lopezlaw.example", first_name: "", last_name: "", role: "member" };

function invite(id: string, email: string, role = "member"): Invitation {
  return { id, tenant_id: "t-1", email, role, invited_by: "u-1", expires_at: "2026-03-10T12:00:00Z", accepted_at: null, created_at: "2026-03-03T12:00:00Z" };
}

async function teamTab(answers: Answers = {}) {
  return openSettings({ get_team_members: [USER], get_pending_invitations: [], ...answers }, {}, "team");
}

const emailField = () => screen.getByPlaceholderText("Email address");
const sendButton = () => screen.getByRole("button", { name: "Send Invite" });

describe("Team tab", () => {
  it("lists members and open invitations with their badges and counts", async () => {
    await teamTab({
      get_team_members: [USER, ANN, NAMELESS],
      get_pending_invitations: [invite("i-1", "new@lopezlaw.example", "viewer")],
    });
    expect(screen.getByRole("heading", { name: "Team" })).toBeInTheDocument();
    expect(card("Team Members").getByText("3 members in your organization")).toBeInTheDocument();
    const maria = within(screen.getByRole("listitem", { name: USER.email }));
    expect(maria.getByText("MLaw".slice(0, 2))).toBeInTheDocument();
    expect(maria.getByText("admin")).toHaveClass("bg-primary");
    expect(maria.getByText("admin").querySelector("svg")).not.toBeNull();
    const ann = within(screen.getByRole("listitem", { name: ANN.email }));
    expect(ann.getByRole("img", { name: "Ann Lee" })).toHaveAttribute("src", ANN.avatar_url);
    expect(ann.getByText("viewer")).toHaveClass("border");
    const nameless = screen.getByRole("listitem", { name: NAMELESS.email });
    expect(nameless.querySelector("span.rounded-full")!.textContent).toBe("");
    expect(within(nameless).getByText("member")).toHaveClass("bg-secondary");

    const pending = card("Pending Invitations");
    expect(pending.getByText("1 pending invitation")).toBeInTheDocument();
    expect(pending.getByText("new@lopezlaw.example")).toBeInTheDocument();
    expect(pending.getByText("Expires Mar 10, 2026")).toBeInTheDocument();
  });

  it("uses the singular for one member and leaves the invitations card out without any", async () => {
    await teamTab();
    expect(card("Team Members").getByText("1 member in your organization")).toBeInTheDocument();
    expect(screen.queryByRole("region", { name: "Pending Invitations" })).toBeNull();
  });

  it("says so when the invitation was stored but no e-mail went out", async () => {
    await teamTab({ send_invitation: { ...invite("i-9", "new@lopezlaw.example"), email_sent: false } });
    type(emailField(), "new@lopezlaw.example");
    fireEvent.click(sendButton());
    await flush();
    expect(screen.getByRole("status")).toHaveTextContent(
      "Invitation created for new@lopezlaw.example. No e-mail was sent; the invitation waits for them when they sign in.",
    );
  });

  it("sends the address without blanks with the chosen role, names it, and reloads", async () => {
    const sent = deferred<Invitation>();
    const app = await teamTab({ send_invitation: () => sent.promise });
    expect(sendButton()).toBeDisabled();
    type(emailField(), "   ");
    expect(sendButton()).toBeDisabled();
    type(emailField(), "  new@lopezlaw.example ");
    fireEvent.change(screen.getByRole("combobox", { name: "Role" }), { target: { value: "viewer" } });
    fireEvent.click(sendButton());
    await flush();
    expect(app.callsOf("send_invitation")).toEqual([{ cmd: "send_invitation", args: { email: "new@lopezlaw.example", role: "viewer" } }]);
    expect(sendButton()).toBeDisabled();
    app.answer("get_pending_invitations", [invite("i-9", "new@lopezlaw.example", "viewer")]);
    await act(async () => sent.resolve(invite("i-9", "new@lopezlaw.example", "viewer")));
    await flush();
    // An e-mail field drops the blanks around its value itself.
    expect(screen.getByRole("status")).toHaveTextContent(/^Invitation sent to new@lopezlaw\.example$/);
    expect(emailField()).toHaveValue("");
    expect(screen.getByRole("combobox", { name: "Role" })).toHaveValue("viewer");
    expect(card("Pending Invitations").getByText("new@lopezlaw.example")).toBeInTheDocument();
    expect(app.callsOf("get_team_members")).toHaveLength(2);
  });

  it("sends with Enter, and keeps the input with the native refusal", async () => {
    const app = await teamTab({ send_invitation: rejectWith('Database error: duplicate key value violates unique constraint "invitations_tenant_id_email_key"') });
    type(emailField(), "ann@lopezlaw.example");
    fireEvent.submit(emailField());
    await flush();
    expect(app.callsOf("send_invitation")).toHaveLength(1);
    expect(screen.getByRole("alert")).toHaveTextContent(
      'Failed to send invitation: Database error: duplicate key value violates unique constraint "invitations_tenant_id_email_key"',
    );
    expect(emailField()).toHaveValue("ann@lopezlaw.example");
    expect(app.callsOf("get_team_members")).toHaveLength(1);
  });

  it("cancels without asking and reloads; a refused cancel keeps the row and does not reload", async () => {
    let invitations = [invite("i-1", "a@example.com"), invite("i-2", "b@example.com")];
    let refuse = false;
    const app = await teamTab({
      get_pending_invitations: () => invitations,
      cancel_invitation: (args: Record<string, unknown>) => {
        if (refuse) throw "Only admins can cancel invitations";
        invitations = invitations.filter((i) => i.id !== args.invitationId);
        return true;
      },
    });
    const row = (email: string) => within(screen.getByRole("listitem", { name: email }));
    fireEvent.click(row("a@example.com").getByRole("button", { name: "Cancel invitation" }));
    await flush();
    expect(app.callsOf("cancel_invitation")).toEqual([{ cmd: "cancel_invitation", args: { invitationId: "i-1" } }]);
    expect(screen.queryByRole("listitem", { name: "a@example.com" })).toBeNull();
    expect(card("Pending Invitations").getByText("1 pending invitation")).toBeInTheDocument();

    refuse = true;
    fireEvent.click(row("b@example.com").getByRole("button", { name: "Cancel invitation" }));
    await flush();
    expect(screen.getByRole("alert")).toHaveTextContent("Failed to cancel invitation: Only admins can cancel invitations");
    expect(screen.getByRole("listitem", { name: "b@example.com" })).toBeInTheDocument();
    expect(app.callsOf("get_pending_invitations")).toHaveLength(2);
  });

  it("keeps the lists it had when a load fails, under the error", async () => {
    await teamTab({ get_team_members: rejectWith("Not authenticated") });
    expect(screen.getByRole("alert")).toHaveTextContent("Failed to load team data: Not authenticated");
    expect(card("Team Members").getByText("0 members in your organization")).toBeInTheDocument();
  });
});
