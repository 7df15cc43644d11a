import { fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, rejectWith } from "../support/renderApp";
import { bodyRows, button, devTenant, devUser, dialog, flush, openConsole, paged, panel, PLANS, showTab } from "./devApp";

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
});

const showing = () => screen.getByText(/^Showing /).textContent;

describe("paging and search", () => {
  it.each([
    ["users", "Users", "dev_list_users", "Search by email or name..."],
    ["tenants", "Tenants", "dev_list_tenants", "Search by name..."],
  ] as const)("%s: 20 a page, the pager's text and buttons, the search text kept on every page", async (key, tab, cmd, placeholder) => {
    const make = key === "users" ? devUser : devTenant;
    const app = await openConsole({ [cmd]: paged(key, 45, (n) => make(n)) });
    await showTab(tab);
    const lists = () => app.callsOf(cmd).filter((call) => call.args.limit === 20);
    expect(lists().at(-1)!.args).toEqual({ limit: 20, offset: 0, search: null });
    expect(showing()).toBe("Showing 1-20 of 45");
    expect(button("Previous page")).toBeDisabled();

    fireEvent.change(screen.getByRole("textbox", { name: placeholder }), { target: { value: "Acme" } });
    fireEvent.click(button("Search"));
    await flush();
    expect(lists().at(-1)!.args).toEqual({ limit: 20, offset: 0, search: "Acme" });

    fireEvent.click(button("Next page"));
    await flush();
    fireEvent.click(button("Next page"));
    await flush();
    expect(lists().at(-1)!.args).toEqual({ limit: 20, offset: 40, search: "Acme" });
    expect(showing()).toBe("Showing 41-45 of 45");
    expect(bodyRows()).toHaveLength(5);
    expect(button("Next page")).toBeDisabled();

    // The field's text as it stands now, even before "Search" is pressed.
    fireEvent.change(screen.getByRole("textbox", { name: placeholder }), { target: { value: "" } });
    fireEvent.click(button("Reload"));
    await flush();
    expect(lists().at(-1)!.args).toEqual({ limit: 20, offset: 40, search: null });

    fireEvent.change(screen.getByRole("textbox", { name: placeholder }), { target: { value: "lopez" } });
    fireEvent.keyDown(screen.getByRole("textbox", { name: placeholder }), { key: "Enter" });
    await flush();
    expect(lists().at(-1)!.args).toEqual({ limit: 20, offset: 0, search: "lopez" });
    expect(showing()).toBe("Showing 1-20 of 45");
  });

  it("an empty list reads Showing 0-0 of 0 with both buttons off and says so", async () => {
    await openConsole({ dev_list_users: { users: [], total: 0 } });
    expect(showing()).toBe("Showing 0-0 of 0");
    expect(button("Previous page")).toBeDisabled();
    expect(button("Next page")).toBeDisabled();
    expect(screen.getByText("No users found")).toBeInTheDocument();
  });

  it("shows Loading... while a page loads, and a failed load keeps the rows shown before", async () => {
    const app = await openConsole({ dev_list_users: paged("users", 25, (n) => devUser(n)) });
    expect(bodyRows()).toHaveLength(20);
    const later = deferred<unknown>();
    app.answer("dev_list_users", () => later.promise);
    fireEvent.click(button("Next page"));
    await flush();
    expect(screen.getByText("Loading...")).toBeInTheDocument();
    later.reject("Database error: gone");
    await flush();
    expect(bodyRows()).toHaveLength(20);
    expect(screen.getByText("user1@firm1.example")).toBeInTheDocument();
    expect(console.error).toHaveBeenCalledWith("Failed to load users:", "Database error: gone");
  });

  it("the tenant forms read up to 1000 tenants without a search", async () => {
    const app = await openConsole();
    expect(app.callsOf("dev_list_tenants").map((call) => call.args)).toContainEqual({ limit: 1000, offset: 0 });
  });
});

describe("rows", () => {
  it("writes the user's name, role, tenant and numeric date; the edit button opens its dialog without picking the row", async () => {
    await openConsole({
      dev_list_users: {
        users: [devUser(1, { role: "admin" }), devUser(2, { tenant_name: null, tenant_id: "t-gone" })],
        total: 2,
      },
    });
    const [first, second] = bodyRows();
    expect([...first.querySelectorAll("td")].slice(0, 5).map((td) => td.textContent)).toEqual([
      "user1@firm1.example",
      "First1 Last1",
      "admin",
      "Firm 1",
      new Date("2026-01-05T12:00:00Z").toLocaleDateString(),
    ]);
    expect(within(second).getByText("t-gone")).toBeInTheDocument();
    fireEvent.click(within(second).getByRole("button", { name: "Edit user2@firm2.example" }));
    expect(dialog().getByRole("heading", { name: "Edit User" })).toBeInTheDocument();
    expect(screen.queryByRole("complementary", { name: "User Details" })).toBeNull();
  });

  it("writes the tenant's plan (or an outlined No Plan) and its grouped claim count", async () => {
    await openConsole({
      dev_list_tenants: { tenants: [devTenant(1), devTenant(2, { plan_id: null, plan_name: null })], total: 2 },
    });
    await showTab("Tenants");
    const [first, second] = bodyRows();
    expect(within(first).getByText("Free")).toBeInTheDocument();
    expect(within(first).getByText("1,234")).toBeInTheDocument();
    expect(within(second).getByText("No Plan")).toHaveClass("border");
  });
});

describe("panels and the links between them", () => {
  it("a user's panel opens its tenant in the tenants tab, whose member opens that user again", async () => {
    const tenant = devTenant(1);
    const member = devUser(1, { role: "admin" });
    const app = await openConsole({
      dev_list_users: { users: [devUser(1, { first_name: "", last_name: "" })], total: 1 },
      dev_get_tenant: tenant,
      dev_get_tenant_users: [member],
      dev_get_user: member,
    });
    fireEvent.click(screen.getByText("user1@firm1.example"));
    const userPanel = panel("User Details");
    expect(userPanel.getByText("No name set")).toBeInTheDocument();
    expect(userPanel.getByText("U")).toBeInTheDocument();
    expect(userPanel.getByText("u-1")).toHaveClass("font-mono");
    fireEvent.click(userPanel.getByRole("button", { name: /Click to view tenant details/ }));
    await flush();
    expect(app.callsOf("dev_get_tenant").at(-1)!.args).toEqual({ tenantId: "t-1" });
    expect(screen.getByRole("tab", { name: "Tenants" })).toHaveAttribute("aria-selected", "true");
    const tenantPanel = panel("Tenant Details");
    expect(tenantPanel.getByText("Plan ID: free")).toBeInTheDocument();
    expect(tenantPanel.getByText("Users (1)")).toBeInTheDocument();

    fireEvent.click(tenantPanel.getByRole("button", { name: /First1 Last1/ }));
    await flush();
    expect(app.callsOf("dev_get_user").at(-1)!.args).toEqual({ userId: "u-1" });
    expect(screen.getByRole("tab", { name: "Users" })).toHaveAttribute("aria-selected", "true");
    expect(panel("User Details").getByText("First1 Last1")).toBeInTheDocument();
    // Going to a user cleared the tenant.
    await showTab("Tenants");
    expect(screen.queryByRole("complementary", { name: "Tenant Details" })).toBeNull();
  });

  it("a picked user stays picked across tabs; a failed lookup keeps the panel as it was", async () => {
    await openConsole({ dev_get_tenant: rejectWith("Tenant not found") });
    fireEvent.click(screen.getByText("user2@firm2.example"));
    await showTab("Plans");
    await showTab("Users");
    expect(panel("User Details").getByText("user2@firm2.example")).toBeInTheDocument();
    fireEvent.click(panel("User Details").getByRole("button", { name: /Click to view tenant details/ }));
    await flush();
    expect(screen.queryByRole("complementary", { name: "Tenant Details" })).toBeNull();
    expect(console.error).toHaveBeenCalledWith("Failed to load tenant:", "Tenant not found");
  });
});

describe("user dialogs", () => {
  it("the edit sends all three values as they stand, reloads, and refreshes the open panel", async () => {
    const app = await openConsole({ dev_update_user: devUser(1), dev_get_user: devUser(1, { first_name: "Renamed" }) });
    fireEvent.click(screen.getByText("user1@firm1.example"));
    fireEvent.click(button("Edit user1@firm1.example"));
    expect(dialog().getByLabelText("Email")).toHaveAttribute("readonly");
    fireEvent.change(dialog().getByLabelText("First Name"), { target: { value: "" } });
    fireEvent.change(dialog().getByLabelText("Role"), { target: { value: "admin" } });
    const loads = app.callsOf("dev_list_users").length;
    fireEvent.click(dialog().getByRole("button", { name: "Save Changes" }));
    await flush();
    expect(app.callsOf("dev_update_user")[0].args).toEqual({
      request: { user_id: "u-1", first_name: "", last_name: "Last1", role: "admin" },
    });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(app.callsOf("dev_list_users").length).toBe(loads + 1);
    expect(panel("User Details").getByText("Renamed Last1")).toBeInTheDocument();
  });

  it("a failed save keeps the dialog open with its input", async () => {
    await openConsole({ dev_update_user: rejectWith("User not found after update") });
    fireEvent.click(button("Edit user1@firm1.example"));
    fireEvent.change(dialog().getByLabelText("Last Name"), { target: { value: "Kept" } });
    fireEvent.click(dialog().getByRole("button", { name: "Save Changes" }));
    await flush();
    expect(dialog().getByLabelText("Last Name")).toHaveValue("Kept");
    expect(dialog().getByRole("button", { name: "Save Changes" })).toBeEnabled();
    expect(console.error).toHaveBeenCalledWith("Failed to update user:", "User not found after update");
  });

  it("the create dialog presets the first tenant and member, needs an e-mail, and stays open when refused", async () => {
    const app = await openConsole({ dev_create_user: rejectWith("Database error: duplicate key") });
    fireEvent.click(button("Add User"));
    expect(dialog().getByLabelText("Tenant *")).toHaveValue("t-1");
    expect(dialog().getByLabelText("Role")).toHaveValue("member");
    const create = dialog().getByRole("button", { name: "Create User" });
    expect(create).toBeDisabled();
    fireEvent.change(dialog().getByLabelText("Email *"), { target: { value: "  new@firm.example " } });
    fireEvent.change(dialog().getByLabelText("Tenant *"), { target: { value: "t-2" } });
    fireEvent.click(create);
    await flush();
    expect(app.callsOf("dev_create_user")[0].args).toEqual({
      request: { email: "new@firm.example", first_name: "", last_name: "", role: "member", tenant_id: "t-2" },
    });
    expect(dialog().getByRole("heading", { name: "Create User" })).toBeInTheDocument();

    app.answer("dev_create_user", devUser(9));
    fireEvent.click(dialog().getByRole("button", { name: "Create User" }));
    await flush();
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("tenant dialogs", () => {
  const planChoices = () => [...(dialog().getByLabelText("Plan") as HTMLSelectElement).options].map((o) => [o.text, o.disabled]);

  it("edit offers the plans and no No Plan; a chosen plan and an emptied name are sent; the open panel refreshes", async () => {
    const app = await openConsole({
      dev_update_tenant: devTenant(1, { plan_id: "pro", plan_name: "Pro" }),
      dev_get_tenant: devTenant(1, { plan_id: "pro", plan_name: "Pro" }),
    });
    await showTab("Tenants");
    fireEvent.click(screen.getByText("Firm 1"));
    await flush();
    fireEvent.click(button("Edit Firm 1"));
    expect(planChoices()).toEqual([
      ["Select plan", true],
      ["Free", false],
      ["Pro", false],
    ]);
    expect(dialog().getByLabelText("Plan")).toHaveValue("free");
    fireEvent.change(dialog().getByLabelText("Name"), { target: { value: "" } });
    fireEvent.change(dialog().getByLabelText("Plan"), { target: { value: "pro" } });
    fireEvent.click(dialog().getByRole("button", { name: "Save Changes" }));
    await flush();
    expect(app.callsOf("dev_update_tenant")[0].args).toEqual({ request: { tenant_id: "t-1", name: null, plan_id: "pro" } });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(panel("Tenant Details").getByText("Plan ID: pro")).toBeInTheDocument();
  });

  it("after a plan is assigned, the Dashboard reads the tenant's usage and limits afresh", async () => {
    const app = await openConsole({ dev_update_tenant: devTenant(1, { plan_id: "pro", plan_name: "Pro" }) });
    const before = app.callsOf("get_dashboard_stats").length;
    await showTab("Tenants");
    fireEvent.click(button("Edit Firm 1"));
    fireEvent.change(dialog().getByLabelText("Plan"), { target: { value: "pro" } });
    fireEvent.click(dialog().getByRole("button", { name: "Save Changes" }));
    await flush();
    fireEvent.click(within(screen.getByRole("complementary", { name: "Sidebar" })).getByRole("button", { name: "Dashboard" }));
    await flush();
    expect(app.callsOf("get_dashboard_stats").length).toBe(before + 1);
  });

  it("a tenant without a plan shows the placeholder, and saving it sends no plan", async () => {
    const app = await openConsole({
      dev_list_tenants: paged("tenants", 1, () => devTenant(1, { plan_id: null, plan_name: null })),
      dev_update_tenant: devTenant(1),
    });
    await showTab("Tenants");
    fireEvent.click(button("Edit Firm 1"));
    expect(dialog().getByLabelText("Plan")).toHaveValue("");
    fireEvent.click(dialog().getByRole("button", { name: "Save Changes" }));
    await flush();
    expect(app.callsOf("dev_update_tenant")[0].args).toEqual({ request: { tenant_id: "t-1", name: "Firm 1", plan_id: null } });
  });

  it("create needs a name, offers the plans without No Plan, and stays open when refused", async () => {
    const app = await openConsole({ dev_create_tenant: rejectWith("Database error: violates foreign key") });
    await showTab("Tenants");
    fireEvent.click(button("Add Tenant"));
    expect(planChoices()).toEqual([
      ["Select plan (optional)", true],
      ["Free", false],
      ["Pro", false],
    ]);
    expect(dialog().getByRole("button", { name: "Create Tenant" })).toBeDisabled();
    fireEvent.change(dialog().getByLabelText("Name *"), { target: { value: "Harbor Legal" } });
    fireEvent.click(dialog().getByRole("button", { name: "Create Tenant" }));
    await flush();
    expect(app.callsOf("dev_create_tenant")[0].args).toEqual({ request: { name: "Harbor Legal", plan_id: null } });
    expect(dialog().getByLabelText("Name *")).toHaveValue("Harbor Legal");

    app.answer("dev_create_tenant", devTenant(7));
    fireEvent.change(dialog().getByLabelText("Plan"), { target: { value: PLANS[1].id } });
    fireEvent.click(dialog().getByRole("button", { name: "Create Tenant" }));
    await flush();
    expect(app.callsOf("dev_create_tenant")[1].args).toEqual({ request: { name: "Harbor Legal", plan_id: "pro" } });
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
