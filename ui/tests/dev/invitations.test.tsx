import { fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, rejectWith } from "../support/renderApp";
import { devTenant, flush, openConsole, paged, showTab } from "./devApp";

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
});

const card = () => within(screen.getByRole("region", { name: "Send Invitation" }));
const send = () => card().getByRole("button", { name: /Send Invitation|Sending\.\.\./ });

const sent = (email: string, tenantName: string) => ({
  invitation: { id: "i-1", tenant_id: "t-1", email, role: "member", invited_by: "u-1", token: "x", expires_at: "", accepted_at: null, created_at: "" },
  tenant_name: tenantName,
});

describe("invitations", () => {
  it("loads the tenants with the tenant choice held, then offers them with their member counts", async () => {
    const tenants = deferred<unknown>();
    await openConsole({ dev_list_tenants: () => tenants.promise });
    await showTab("Invitations");
    const choice = card().getByLabelText("Select Tenant") as HTMLSelectElement;
    expect(choice).toBeDisabled();
    expect(choice.options[0].text).toBe("Loading tenants...");
    tenants.resolve(paged("tenants", 2, (n) => devTenant(n, { user_count: n }))({ limit: 1000, offset: 0 }));
    await flush();
    expect(choice).toBeEnabled();
    expect([...choice.options].map((o) => o.text)).toEqual(["Select a tenant", "Firm 1 (1 users)", "Firm 2 (2 users)"]);
    expect(screen.getByRole("region", { name: "How It Works" })).toHaveTextContent(
      "• No email is sent - the user must log in to see the pending invitation.",
    );
  });

  it("sends only with a tenant and an address, trimmed; shows the answer and empties the address", async () => {
    const answer = deferred<unknown>();
    const app = await openConsole({ dev_send_invitation: () => answer.promise });
    await showTab("Invitations");
    expect(send()).toBeDisabled();
    fireEvent.change(card().getByLabelText("Email Address"), { target: { value: "new@firm.example" } });
    expect(send()).toBeDisabled();
    fireEvent.change(card().getByLabelText("Select Tenant"), { target: { value: "t-2" } });
    expect(card().getByText("Members can view and claim leads.")).toBeInTheDocument();
    fireEvent.change(card().getByLabelText("Role"), { target: { value: "admin" } });
    expect(card().getByText("Admins can manage team members, billing, and settings.")).toBeInTheDocument();
    fireEvent.click(send());
    await flush();
    expect(app.callsOf("dev_send_invitation")[0].args).toEqual({ tenantId: "t-2", email: "new@firm.example", role: "admin" });
    expect(send()).toHaveTextContent("Sending...");
    expect(send()).toBeDisabled();
    answer.resolve(sent("new@firm.example", "Firm 2"));
    await flush();
    expect(card().getByRole("status")).toHaveTextContent("Invitation sent to new@firm.example for Firm 2");
    expect(card().getByLabelText("Email Address")).toHaveValue("");
    expect(send()).toBeDisabled();
  });

  it("shows a refusal's text as it comes, and clears the earlier text at the next send", async () => {
    const app = await openConsole({ dev_send_invitation: sent("a@firm.example", "Firm 1") });
    await showTab("Invitations");
    fireEvent.change(card().getByLabelText("Select Tenant"), { target: { value: "t-1" } });
    fireEvent.change(card().getByLabelText("Email Address"), { target: { value: "a@firm.example" } });
    fireEvent.click(send());
    await flush();
    expect(card().getByRole("status")).toBeInTheDocument();

    const refusal = deferred<unknown>();
    app.answer("dev_send_invitation", () => refusal.promise);
    fireEvent.change(card().getByLabelText("Email Address"), { target: { value: "a@firm.example" } });
    fireEvent.click(send());
    await flush();
    expect(card().queryByRole("status")).toBeNull();
    refusal.reject("An invitation for a@firm.example is already pending");
    await flush();
    expect(card().getByRole("alert")).toHaveTextContent("An invitation for a@firm.example is already pending");
    expect(card().getByLabelText("Email Address")).toHaveValue("a@firm.example");
    expect(send()).toBeEnabled();

    app.answer("dev_send_invitation", rejectWith("Role must be 'admin' or 'member'"));
    fireEvent.click(send());
    await flush();
    expect(card().getAllByRole("alert")).toHaveLength(1);
    expect(card().getByRole("alert")).toHaveTextContent("Role must be 'admin' or 'member'");
  });
});
