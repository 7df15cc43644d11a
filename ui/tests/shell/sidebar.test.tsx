import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { page } from "../../src/lib/page";
import { useAppStore } from "../../src/store/appStore";
import {
  invitation,
  MEMBERSHIPS,
  rejectWith,
  SESSION,
  settle,
  startApp,
  USER,
  type Answers,
} from "../support/renderApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

async function signedIn(answers: Answers = {}) {
  const app = startApp({ auth_get_session: SESSION, ...answers });
  await settle();
  return app;
}

const sidebar = () => within(screen.getByRole("complementary", { name: "Sidebar" }));

async function openAccountMenu(name = "Maria Lopez") {
  fireEvent.click(screen.getByRole("button", { name }));
  return within(screen.getByRole("menu", { name: "Account" }));
}

describe("entries", () => {
  it.each([
    ["true", true, true],
    ["false", false, false],
    ["a rejection", rejectWith("Not authenticated"), false],
  ])("with dev_check_access answering %s, Dev Tools shown: %s", async (_answer, answer, shown) => {
    const app = await signedIn({ dev_check_access: answer });
    expect(app.callsOf("dev_check_access")).toHaveLength(1);
    expect(sidebar().queryByRole("button", { name: "Dev Tools" }) !== null).toBe(shown);
  });

  it("opens each page from its entry and marks the current one", async () => {
    await signedIn({ dev_check_access: true });
    const pages: [string, string][] = [
      ["Lead Explorer", "explorer"],
      ["Claimed Leads", "claimed"],
      ["Cloud Storage", "storage"],
      ["Analytics", "analytics"],
      ["AI Letters", "letter-generator"],
      ["Settings", "settings"],
      ["Dev Tools", "dev"],
      ["Dashboard", "dashboard"],
    ];
    for (const [entry, view] of pages) {
      fireEvent.click(sidebar().getByRole("button", { name: entry }));
      expect(useAppStore.getState().currentView).toBe(view);
      expect(sidebar().getByRole("button", { name: entry })).toHaveAttribute("aria-current", "page");
    }
  });

  it("opens each page at its top, wherever the page before was scrolled to", async () => {
    await signedIn();
    const column = screen.getByTestId("page-column");
    column.scrollTop = 640;
    fireEvent.click(sidebar().getByRole("button", { name: "Settings" }));
    await settle();
    expect(column.scrollTop).toBe(0);
  });

  it("shows the Dashboard for a view that names no page", async () => {
    await signedIn();
    fireEvent.click(sidebar().getByRole("button", { name: "Analytics" }));
    act(() => useAppStore.setState({ currentView: "reports" as never }));
    expect(screen.getByRole("heading", { name: "Dashboard" })).toBeInTheDocument();
  });
});

describe("sidebar modes", () => {
  it("moves between icons, expanded and hidden, and the edge tab brings it back expanded", async () => {
    await signedIn();
    expect(useAppStore.getState().sidebarMode).toBe("icons");
    expect(sidebar().queryByText("Zuva Zudedur")).toBeNull();

    fireEvent.click(sidebar().getByRole("button", { name: "Expand sidebar" }));
    expect(sidebar().getByText("Zizivido")).toBeInTheDocument();
    expect(sidebar().getByText("Zuva Zudedur")).toBeInTheDocument();
    expect(sidebar().getByText("Lead Explorer")).toBeInTheDocument();
    expect(sidebar().getByText("Lopez & Partners LLP")).toBeInTheDocument();

    fireEvent.click(sidebar().getByRole("button", { name: "Collapse" }));
    expect(useAppStore.getState().sidebarMode).toBe("icons");

    fireEvent.click(sidebar().getByRole("button", { name: "Hide sidebar" }));
    expect(sidebar().queryAllByRole("button")).toHaveLength(0);
    const tab = screen.getByRole("button", { name: "Expand sidebar" });

    fireEvent.click(tab);
    expect(useAppStore.getState().sidebarMode).toBe("expanded");
    expect(sidebar().getByText("Zuva Zudedur")).toBeInTheDocument();
  });

  it("shows an entry's label as a tooltip in icons mode", async () => {
    await signedIn();
    fireEvent.mouseEnter(sidebar().getByRole("button", { name: "Cloud Storage" }).parentElement!);
    expect(screen.getByRole("tooltip")).toHaveTextContent("Cloud Storage");
  });
});

describe("Settings badge", () => {
  it.each([
    // pending invitations, update available, badge text, gradient
    [2, false, "2", false],
    [0, true, "!", true],
    [1, true, "1", true],
    [0, false, null, false],
  ])("with %s invitations and update %s reads %j", async (count, update, text, gradient) => {
    const invites = [invitation("i-1", "Harbor Legal Aid"), invitation("i-2", "Westside Defense")].slice(0, count);
    await signedIn({ get_my_pending_invitations: invites });
    act(() => useAppStore.getState().setUpdateAvailable(update, update ? "2.0.0" : null));
    const badge = screen.queryByTestId("settings-badge");
    if (text === null) {
      expect(badge).toBeNull();
      return;
    }
    expect(badge).toHaveTextContent(text);
    expect(badge!.className.includes("from-purple-500")).toBe(gradient);
  });
});

describe("account block", () => {
  it.each([
    [{ ...USER }, "ML", "Maria Lopez"],
    [{ ...USER, first_name: "" }, "L", "Lopez"],
  ])("shows the initials and the name of %j", async (user, letters, name) => {
    await signedIn({ auth_get_session: { user, tenant: SESSION.tenant } });
    fireEvent.click(sidebar().getByRole("button", { name: "Expand sidebar" }));
    const block = sidebar().getByRole("button", { name: new RegExp(name) });
    expect(block).toHaveTextContent(letters + name + "Lopez & Partners LLP");
  });

  it("chooses the theme in the account menu", async () => {
    await signedIn();
    let menu = await openAccountMenu();
    fireEvent.click(menu.getByRole("menuitem", { name: "Theme" }));
    fireEvent.click(screen.getByRole("menuitemradio", { name: "Dark" }));
    expect(document.documentElement).toHaveClass("dark");
    expect(localStorage.getItem("theme")).toBe("dark");

    menu = await openAccountMenu();
    fireEvent.click(menu.getByRole("menuitem", { name: "Theme" }));
    expect(screen.getByRole("menuitemradio", { name: "Dark" })).toHaveAttribute("aria-checked", "true");
    fireEvent.click(screen.getByRole("menuitemradio", { name: "Light" }));
    expect(document.documentElement).not.toHaveClass("dark");
  });
});

describe("organizations", () => {
  it("lists the memberships with a check on the primary one", async () => {
    await signedIn({ get_user_tenants: MEMBERSHIPS });
    const menu = await openAccountMenu();
    fireEvent.click(menu.getByRole("menuitem", { name: "Switch Organization" }));
    expect(screen.getByRole("menuitemcheckbox", { name: "Lopez & Partners LLP" })).toHaveAttribute("aria-checked", "true");
    expect(screen.getByRole("menuitemcheckbox", { name: "Harbor Legal Aid" })).toHaveAttribute("aria-checked", "false");
  });

  it("switching invokes switch_tenant and reloads the page", async () => {
    const reload = vi.spyOn(page, "reload").mockImplementation(() => {});
    const app = await signedIn({ get_user_tenants: MEMBERSHIPS, switch_tenant: { id: "t-2", name: "Harbor Legal Aid" } });
    const menu = await openAccountMenu();
    fireEvent.click(menu.getByRole("menuitem", { name: "Switch Organization" }));
    fireEvent.click(screen.getByRole("menuitemcheckbox", { name: "Harbor Legal Aid" }));
    expect(reload).not.toHaveBeenCalled();
    await settle();
    expect(app.callsOf("switch_tenant")).toEqual([{ cmd: "switch_tenant", args: { tenantId: "t-2" } }]);
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it("a refused switch writes to the console and does not reload", async () => {
    const reload = vi.spyOn(page, "reload").mockImplementation(() => {});
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    await signedIn({ get_user_tenants: MEMBERSHIPS, switch_tenant: rejectWith("Tenant not found") });
    const menu = await openAccountMenu();
    fireEvent.click(menu.getByRole("menuitem", { name: "Switch Organization" }));
    fireEvent.click(screen.getByRole("menuitemcheckbox", { name: "Harbor Legal Aid" }));
    await settle();
    expect(reload).not.toHaveBeenCalled();
    expect(consoleError).toHaveBeenCalledWith("Failed to switch tenant:", expect.objectContaining({ message: "Tenant not found" }));
    expect(screen.getByRole("heading", { name: "Dashboard" })).toBeInTheDocument();
  });

  it("without memberships offers Create Organization directly", async () => {
    await signedIn({ get_user_tenants: [] });
    const menu = await openAccountMenu();
    expect(menu.queryByRole("menuitem", { name: "Switch Organization" })).toBeNull();
    expect(menu.getByRole("menuitem", { name: "Create Organization" })).toBeInTheDocument();
    expect(menu.getByText("My Account")).toBeInTheDocument();
  });

  it("creates an organization with the trimmed name, closes the dialog and reads the memberships again", async () => {
    const app = await signedIn({ get_user_tenants: [], create_organization: { id: "t-3", name: "Bay Area Counsel" } });
    const menu = await openAccountMenu();
    fireEvent.click(menu.getByRole("menuitem", { name: "Create Organization" }));
    const dialog = screen.getByRole("dialog", { name: "Create New Organization" });
    const field = within(dialog).getByLabelText("Organization Name");
    expect(field).toHaveAttribute("id", "org-name");
    expect(field).toHaveAttribute("placeholder", "Enter organization name");
    const create = within(dialog).getByRole("button", { name: "Create Organization" });

    fireEvent.change(field, { target: { value: "   " } });
    expect(create).toBeDisabled();

    app.answer("get_user_tenants", [{ ...MEMBERSHIPS[0], tenant_id: "t-3", tenant_name: "Bay Area Counsel" }]);
    fireEvent.change(field, { target: { value: "  Bay Area Counsel " } });
    fireEvent.keyDown(field, { key: "Enter" });
    await settle();
    expect(app.callsOf("create_organization")).toEqual([{ cmd: "create_organization", args: { name: "Bay Area Counsel" } }]);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(app.callsOf("get_user_tenants")).toHaveLength(2);
    expect(app.callsOf("switch_tenant")).toHaveLength(0);

    const again = await openAccountMenu();
    fireEvent.click(again.getByRole("menuitem", { name: "Switch Organization" }));
    expect(screen.getByRole("menuitemcheckbox", { name: "Bay Area Counsel" })).toBeInTheDocument();
    fireEvent.click(screen.getByRole("menuitem", { name: "Create Organization" }));
    expect(screen.getByLabelText("Organization Name")).toHaveValue("");
  });

  it("keeps the dialog open with the failure's text when creation fails, and Cancel keeps the typed name", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    await signedIn({ create_organization: rejectWith("Database error: duplicate key") });
    const menu = await openAccountMenu();
    fireEvent.click(menu.getByRole("menuitem", { name: "Create Organization" }));
    fireEvent.change(screen.getByLabelText("Organization Name"), { target: { value: "Bay Area Counsel" } });
    fireEvent.click(screen.getByRole("button", { name: "Create Organization" }));
    expect(screen.getByRole("button", { name: "Creating..." })).toBeDisabled();
    await settle();
    expect(consoleError).toHaveBeenCalledWith("Failed to create organization:", expect.anything());
    expect(within(screen.getByRole("dialog")).getByRole("alert")).toHaveTextContent("Database error: duplicate key");
    expect(screen.getByRole("button", { name: "Create Organization" })).toBeEnabled();

    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Maria Lopez" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Create Organization" }));
    expect(screen.getByLabelText("Organization Name")).toHaveValue("Bay Area Counsel");
  });
});
