import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ReleaseNotesCard } from "../../src/pages/settings/about/ReleaseNotesCard";
import { RELEASE_NOTES } from "../../src/pages/settings/about/releaseNotes";
import { useAppStore } from "../../src/store/appStore";
import { deferred, rejectWith, type Answers } from "../support/renderApp";
import { card, flush, openSettings } from "./settingsApp";

const UPDATE = { rid: 7, currentVersion: "1.14.1", version: "1.15.0", date: "2026-09-01T12:00:00Z", body: "Faster exports." };
const MB = 1_048_576;

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const openAbout = (answers: Answers = {}) => openSettings(answers, {}, "about");
const about = () => card("Zizivido Browser");
const press = async (name: string) => {
  fireEvent.click(screen.getByRole("button", { name }));
  await flush();
};

describe("About tab", () => {
  it("shows the running version and build; the version reads ... until it arrives", async () => {
    const version = deferred<string>();
    await openAbout({ "plugin:app|version": () => version.promise });
    expect(screen.getByRole("heading", { name: "About" })).toBeInTheDocument();
    expect(screen.getByText("Application information and updates")).toBeInTheDocument();
    expect(screen.getByTestId("app-version")).toHaveTextContent(/^\.\.\.$/);
    expect(about().getByText("2026.01.10")).toBeInTheDocument();
    version.resolve("1.14.1");
    await flush();
    expect(screen.getByTestId("app-version")).toHaveTextContent("1.14.1");
  });

  it("reads unknown when the version or the installation type cannot be had", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    await openAbout({
      "plugin:app|version": rejectWith("no version"),
      get_installation_type: rejectWith("no type"),
      "plugin:updater|check": UPDATE,
    });
    expect(screen.getByTestId("app-version")).toHaveTextContent("unknown");
    expect(consoleError).toHaveBeenCalledWith("Failed to get app version:", expect.anything());
    expect(consoleError).toHaveBeenCalledWith("Failed to detect installation type:", expect.anything());
    await press("Check for Updates");
    expect(about().getByText(/Auto-update is not available for this installation\./)).toBeInTheDocument();
  });
});

describe("manual update check", () => {
  it("reads Checking... while it runs, then says the version is the latest, leaving the store alone", async () => {
    const answer = deferred<null>();
    const app = await openAbout({ "plugin:updater|check": () => answer.promise });
    const checksBefore = app.callsOf("plugin:updater|check").length;
    fireEvent.click(screen.getByRole("button", { name: "Check for Updates" }));
    await flush();
    expect(screen.getByRole("button", { name: "Checking..." })).toBeDisabled();
    answer.resolve(null);
    await flush();
    expect(app.callsOf("plugin:updater|check")).toHaveLength(checksBefore + 1);
    expect(about().getByRole("status")).toHaveTextContent("✓ You're running the latest version");
    expect(screen.getByRole("button", { name: "Check for Updates" })).toBeEnabled();
    expect(useAppStore.getState().updateAvailable).toBe(false);
  });

  it.each([
    ["the failure's message", "the update feed answered HTTP 503", "✗ the update feed answered HTTP 503"],
    ["a fallback for an empty one", "", "✗ Failed to check for updates"],
  ])("a failure shows %s and the tab stays usable", async (_case, text, shown) => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    const app = await openAbout({ "plugin:updater|check": rejectWith(text) });
    await press("Check for Updates");
    expect(about().getByRole("alert")).toHaveTextContent(shown);
    expect(consoleError).toHaveBeenCalledWith("Update check failed:", expect.anything());

    app.answer("plugin:updater|check", null);
    await press("Check for Updates");
    expect(about().queryByRole("alert")).toBeNull();
    expect(about().getByRole("status")).toHaveTextContent("latest version");
  });

  it("a found update shows its version and notes; the store's banner state is not touched", async () => {
    await openAbout({ "plugin:updater|check": UPDATE, get_installation_type: "appimage" });
    act(() => useAppStore.setState({ updateBannerDismissed: true }));
    await press("Check for Updates");
    const box = within(screen.getByRole("region", { name: "Update available" }));
    expect(box.getByText("Update Available: v1.15.0")).toBeInTheDocument();
    expect(box.getByText("Faster exports.")).toBeInTheDocument();
    expect(useAppStore.getState()).toMatchObject({ updateAvailable: false, updateBannerDismissed: true });
  });
});

describe("texts per installation type", () => {
  it.each([
    ["appimage", true, null, null],
    ["deb", false, "Download .deb", "sudo dpkg -i <file>.deb"],
    ["rpm", false, "Download .rpm", "sudo rpm -U <file>.rpm"],
    ["unknown", false, null, null],
  ])("%s", async (type, selfUpdate, download, hint) => {
    const app = await openAbout({ "plugin:updater|check": UPDATE, get_installation_type: type, "plugin:opener|open_url": null });
    await press("Check for Updates");
    const box = within(screen.getByRole("region", { name: "Update available" }));
    const buttons = box.getAllByRole("button").map((b) => b.textContent);
    if (selfUpdate) {
      expect(buttons).toEqual(["Download & Install"]);
      expect(box.queryByText(/Auto-update is not available/)).toBeNull();
      return;
    }
    const which = hint ? `${type.toUpperCase()} installations` : "this installation";
    expect(
      box.getByText(`Auto-update is not available for ${which}. Please download and install the update manually.`),
    ).toBeInTheDocument();
    expect(buttons).toEqual(download ? ["View Release", download] : ["View Release"]);
    if (hint) expect(box.getByText(/After downloading, install with:/)).toHaveTextContent(`After downloading, install with: ${hint}`);
    else expect(box.queryByText(/After downloading, install with:/)).toBeNull();

    for (const label of buttons) fireEvent.click(box.getByRole("button", { name: label! }));
    await flush();
    const urls = app.callsOf("plugin:opener|open_url").map((call) => call.args.url as string);
    expect(urls[0]).toMatch(/\/releases\/tag\/v1\.15\.0$/);
    if (download) expect(urls[1]).toMatch(type === "deb" ? /\/Zizivido\.Browser_1\.15\.0_amd64\.deb$/ : /\/Zizivido\.Browser-1\.15\.0-1\.x86_64\.rpm$/);
  });
});

describe("download, install and restart", () => {
  async function downloading(answers: Answers = {}) {
    const done = deferred<null>();
    const app = await openAbout({
      "plugin:updater|check": UPDATE,
      get_installation_type: "appimage",
      "plugin:updater|download_and_install": () => done.promise,
      "plugin:process|restart": null,
      ...answers,
    });
    await press("Check for Updates");
    await press("Download & Install");
    const send = (payload: unknown) => act(() => app.bridge.emit("updater:download", payload));
    return { app, done, send };
  }
  const box = () => within(screen.getByRole("region", { name: "Downloading update" }));
  const bar = () => screen.getByRole("progressbar");

  it("counts the pieces against the length, then offers the restart", async () => {
    const { app, done, send } = await downloading();
    expect(app.callsOf("plugin:updater|download_and_install")).toEqual([
      { cmd: "plugin:updater|download_and_install", args: { rid: 7, onEvent: "updater:download" } },
    ]);
    expect(screen.queryByRole("button", { name: "Check for Updates" })).toBeNull();
    expect(box().getByText("Downloading update...")).toBeInTheDocument();

    send({ event: "Started", data: { contentLength: 2 * MB } });
    send({ event: "Progress", data: { chunkLength: MB / 4 } });
    send({ event: "Progress", data: { chunkLength: MB / 4 } });
    expect(box().getByText("0.5 MB / 2.0 MB")).toBeInTheDocument();
    expect(bar()).toHaveAttribute("aria-valuenow", "25");

    send({ event: "Progress", data: { chunkLength: (3 * MB) / 2 } });
    send({ event: "Finished" });
    done.resolve(null);
    await flush();
    const ready = within(screen.getByRole("region", { name: "Update ready" }));
    expect(ready.getByText("Update ready to install")).toBeInTheDocument();
    expect(ready.getByText("Restart the application to complete the update.")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Check for Updates" })).toBeNull();
    expect(app.bridge.listenerCount("updater:download")).toBe(0);

    await press("Restart Now");
    expect(app.callsOf("plugin:process|restart")).toHaveLength(1);
  });

  it("without a length counts megabytes downloaded over an empty bar", async () => {
    const { send } = await downloading();
    send({ event: "Started", data: { contentLength: null } });
    send({ event: "Progress", data: { chunkLength: 1_572_864 } });
    expect(box().getByText("1.5 MB downloaded")).toBeInTheDocument();
    expect(bar()).toHaveAttribute("aria-valuenow", "0");
  });

  it("a refused bundle shows the message and goes back to the update", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    const { app, done, send } = await downloading();
    send({ event: "Started", data: { contentLength: 100 } });
    send({ event: "Progress", data: { chunkLength: 100 } });
    send({ event: "Finished" });
    done.reject("the update was refused: the signature does not match the file");
    await flush();
    expect(about().getByRole("alert")).toHaveTextContent("✗ the update was refused: the signature does not match the file");
    expect(consoleError).toHaveBeenCalledWith("Download failed:", expect.anything());
    expect(screen.getByRole("region", { name: "Update available" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Download & Install" })).toBeEnabled();
    expect(app.bridge.listenerCount("updater:download")).toBe(0);
  });
});

describe("release notes", () => {
  const notes = () => card("Release Notes");

  it("of a known version: three highlights and changes, the rest behind more links and the history", async () => {
    await openAbout({ "plugin:app|version": "1.14.0" });
    expect(notes().getByText("What's new in version 1.14.0")).toBeInTheDocument();
    const highlights = within(notes().getByRole("list", { name: "Highlights" })).getAllByRole("listitem");
    expect(highlights.map((item) => item.textContent)).toEqual(RELEASE_NOTES[1].highlights.slice(0, 3));
    const changes = within(notes().getByRole("list", { name: "Changes" })).getAllByRole("listitem");
    expect(changes).toHaveLength(3);
    expect(changes.map((item) => within(item).getByText(/^(New|Improved|Fixed)$/).textContent)).toEqual([
      "New",
      "New",
      "New",
    ]);
    expect(notes().getByRole("button", { name: "+1 more highlights..." })).toBeInTheDocument();

    await press("+1 more changes...");
    const dialog = within(screen.getByRole("dialog", { name: "Release History" }));
    expect(dialog.getByText("All release notes and version history")).toBeInTheDocument();
    const releases = dialog.getAllByRole("article");
    expect(releases.map((r) => r.getAttribute("aria-label"))).toEqual(RELEASE_NOTES.map((r) => `v${r.version}`));
    expect(dialog.getAllByText("Current")).toHaveLength(1);
    const current = within(dialog.getByRole("article", { name: "v1.14.0" }));
    expect(current.getByText("Current")).toBeInTheDocument();
    expect(current.getByText("2026-08-17")).toBeInTheDocument();
    expect(current.getAllByLabelText(/^(New|Improved|Fixed)$/).map((icon) => icon.getAttribute("data-change-type"))).toEqual([
      "feature",
      "feature",
      "feature",
      "improvement",
    ]);
  });

  it("of the current release shows its one fix whole, without more links", async () => {
    await openAbout();
    expect(notes().getByText("What's new in version 1.14.1")).toBeInTheDocument();
    expect(notes().getByText("Fixed")).toBeInTheDocument();
    expect(notes().getByText(/^Provider Outage Handling — /)).toBeInTheDocument();
    expect(notes().queryByRole("button", { name: /more/ })).toBeNull();
  });

  it("of an unknown version shows the newest release, and no release is current", async () => {
    await openAbout({ "plugin:app|version": "9.9.9" });
    expect(notes().getByText("What's new in version 9.9.9")).toBeInTheDocument();
    expect(notes().getByText(RELEASE_NOTES[0].highlights[0])).toBeInTheDocument();
    await press("View All");
    expect(within(screen.getByRole("dialog", { name: "Release History" })).queryByText("Current")).toBeNull();
  });

  it("without releases says there are none", () => {
    render(<ReleaseNotesCard version="1.14.1" releases={[]} />);
    expect(screen.getByText("No release notes available for this version.")).toBeInTheDocument();
  });
});

describe("the built-in release list", () => {
  it("holds 21 releases, newest first, with dates and known change types", () => {
    expect(RELEASE_NOTES).toHaveLength(21);
    const dates = RELEASE_NOTES.map((r) => r.date);
    expect([...dates].sort().reverse()).toEqual(dates);
    for (const release of RELEASE_NOTES) {
      expect(release.date).toMatch(/^\d{4}-\d{2}-\d{2}$/);
      expect(release.highlights.length).toBeGreaterThan(0);
      for (const change of release.changes) expect(["feature", "improvement", "fix"]).toContain(change.type);
    }
  });
});
