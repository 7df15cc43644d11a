import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { formatSize } from "../../src/pages/storage/storagePaths";
import { rejectWith, USER } from "../support/renderApp";
import { files, flush, menuOf, openFolder, openStorage, QUOTA, row, rowNames, rows } from "./storageApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

/** Lets a failing query use up its four attempts. */
const exhaustRetries = async () => {
  for (let round = 0; round < 4; round++) await flushFor(4000);
};
const flushFor = async (ms: number) => {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
};

describe("views before the browser", () => {
  it("says storage is not in the plan", async () => {
    await openStorage({ storage_get_status: { enabled: false, plan_allows_storage: false } });
    expect(screen.getByText("Storage Not Available")).toBeInTheDocument();
    expect(screen.getByText("Cloud storage is not included in your current subscription plan.")).toBeInTheDocument();
    expect(
      screen.getByText("Contact your administrator or upgrade your plan to access cloud storage features."),
    ).toBeInTheDocument();
  });

  it("says the same when the status cannot be read, and lists nothing", async () => {
    const failing = await openStorage({ storage_get_status: rejectWith("Database error: gone") });
    await exhaustRetries();
    expect(screen.getByText("Storage Not Available")).toBeInTheDocument();
    expect(failing.callsOf("storage_get_quota")).toHaveLength(0);
    expect(failing.callsOf("storage_list_files")).toHaveLength(0);
  });

  it("enables storage, which brings up the browser; a refusal leaves the prompt", async () => {
    const app = await openStorage({
      storage_get_status: { enabled: false, plan_allows_storage: true },
      storage_enable: rejectWith("Only administrators can enable storage"),
    });
    expect(app.callsOf("storage_list_files")).toHaveLength(0);
    expect(screen.getByText("Store your exports and documents securely in the cloud. Enable storage to get started.")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Enable Cloud Storage" }));
    await flush();
    expect(screen.getByRole("button", { name: "Enable Cloud Storage" })).toBeEnabled();
    expect(screen.queryByText("Only administrators can enable storage")).toBeNull();

    app.answer("storage_enable", { enabled: true, plan_allows_storage: true });
    app.answer("storage_get_status", { enabled: true, plan_allows_storage: true });
    fireEvent.click(screen.getByRole("button", { name: "Enable Cloud Storage" }));
    await flush();
    expect(app.callsOf("storage_enable").at(-1)).toEqual({ cmd: "storage_enable", args: {} });
    expect(screen.getByRole("heading", { name: "Cloud Storage" })).toBeInTheDocument();
    expect(app.callsOf("storage_list_files")).toEqual([{ cmd: "storage_list_files", args: { path: "/" } }]);
    expect(app.callsOf("storage_get_quota")).toHaveLength(1);
  });
});

describe("listing and navigation", () => {
  it("lists folders first by name, then files with size and date, and counts the items", async () => {
    await openStorage();
    expect(screen.getByText("Manage your files and exports in the cloud")).toBeInTheDocument();
    expect(rowNames()).toEqual(["archive", "documents", "exports", "uploads", "users", "notes.txt"]);
    expect(files().getByText("6 items")).toBeInTheDocument();
    expect(within(row("notes.txt")).getByText(/^1\.5 KB • /)).toBeInTheDocument();
    expect(within(row("notes.txt")).getByText(/2026/)).toBeInTheDocument();
  });

  it("opens folders by a row click and leads back by the breadcrumb; the own folder reads My Files", async () => {
    const app = await openStorage();
    await openFolder("users");
    await openFolder(USER.id);
    await openFolder("letters");
    expect(app.callsOf("storage_list_files").map((c) => c.args.path)).toEqual([
      "/",
      "/users",
      `/users/${USER.id}`,
      `/users/${USER.id}/letters`,
    ]);
    const crumbs = within(screen.getByRole("navigation", { name: "Current Location" }));
    expect(crumbs.getAllByRole("button").map((b) => b.textContent || b.getAttribute("aria-label"))).toEqual([
      "Home",
      "My Files",
      "letters",
    ]);
    expect(screen.getByText("This folder is empty")).toBeInTheDocument();
    expect(screen.getByText("Drag & drop files here or click Upload to get started")).toBeInTheDocument();

    fireEvent.click(crumbs.getByRole("button", { name: "My Files" }));
    await flush();
    expect(rowNames()).toEqual(["letters"]);
    fireEvent.click(within(screen.getByRole("navigation", { name: "Current Location" })).getByRole("button", { name: "Home" }));
    await flush();
    expect(rows()).toHaveLength(6);
  });

  it("shows every folder of another path by name, the users folder included", async () => {
    await openStorage();
    await openFolder("users");
    await openFolder("u-2");
    const crumbs = within(screen.getByRole("navigation", { name: "Current Location" }));
    expect(crumbs.getAllByRole("button").map((b) => b.textContent)).toEqual(["", "users", "u-2"]);
  });

  it("marks each folder kind and offers rename and delete only where they can succeed", async () => {
    await openStorage();
    const kind = (name: string) => row(name).querySelector("[data-folder-kind]")!.getAttribute("aria-label");
    expect(kind("users")).toBe("Admin-only folder - unlocked for you");
    expect(kind("exports")).toBe("System folder - shared across your team");
    expect(kind("archive")).toBe("Folder");
    expect(await menuOf("users")).toEqual([]);
    expect(await menuOf("exports")).toEqual([]);
    expect(await menuOf("archive")).toEqual(["Rename", "Delete"]);
    expect(await menuOf("notes.txt")).toEqual(["Download", "Rename", "Delete"]);

    await openFolder("users");
    expect(kind(USER.id)).toBe("Your personal folder - only you can access this");
    expect(kind("u-2")).toBe("Private user folder - only the owner can access this");
    expect(await menuOf(USER.id)).toEqual([]);
    expect(await menuOf("u-2")).toEqual([]);
  });

  it("hides the usage and location cards when the quota fails; a failed listing reads as empty", async () => {
    await openStorage({ storage_get_quota: rejectWith("Storage not enabled"), storage_list_files: rejectWith("Storage error: x") });
    await exhaustRetries();
    expect(screen.queryByRole("region", { name: "Storage Usage" })).toBeNull();
    expect(screen.queryByRole("navigation", { name: "Current Location" })).toBeNull();
    expect(screen.getByText("This folder is empty")).toBeInTheDocument();
  });
});

describe("sizes and usage", () => {
  it.each([
    [undefined, "-"],
    [0, "0 B"],
    [512, "512 B"],
    [1024, "1 KB"],
    [1536, "1.5 KB"],
    [1_048_576, "1 MB"],
    [5_347_737, "5.1 MB"],
    [3 * 1024 ** 3, "3 GB"],
    [5 * 1024 ** 4, "5120 GB"],
  ])("writes %s bytes as %s", (size, text) => {
    expect(formatSize(size)).toBe(text);
  });

  it.each([
    [1, "bg-primary", "text-muted-foreground", "1%"],
    [85, "bg-yellow-500", "text-yellow-600", "85%"],
    [90, "bg-red-500", "text-red-600", "90%"],
    [130, "bg-red-500", "text-red-600", "100%"],
  ])("colours a usage of %s %% with %s", async (percent, bar, text, width) => {
    await openStorage({ storage_get_quota: { ...QUOTA, usage_percent: percent } });
    const card = within(screen.getByRole("region", { name: "Storage Usage" }));
    expect(card.getByText("1.5 MB of 100.0 MB used")).toBeInTheDocument();
    expect(card.getByText("98.5 MB remaining")).toBeInTheDocument();
    expect(card.getByTestId("usage-percent")).toHaveTextContent(`${percent}%`);
    expect(card.getByTestId("usage-percent")).toHaveClass(text);
    expect(card.getByTestId("usage-bar-fill")).toHaveClass(bar);
    expect(card.getByTestId("usage-bar-fill")).toHaveStyle({ width });
  });
});

async function newFolder(name: string) {
  fireEvent.click(screen.getByRole("button", { name: "New Folder" }));
  await flush();
  const dialog = within(screen.getByRole("dialog", { name: "Create New Folder" }));
  fireEvent.change(dialog.getByPlaceholderText("Folder name"), { target: { value: name } });
  fireEvent.keyDown(dialog.getByPlaceholderText("Folder name"), { key: "Enter" });
  await flush();
}

describe("folders, renames and deletes", () => {
  it("creates folders with paths of single slashes, in the root and below", async () => {
    const app = await openStorage({ storage_create_folder: null });
    await newFolder("  reports ");
    await openFolder("exports");
    await newFolder("reports");
    expect(app.callsOf("storage_create_folder")).toEqual([
      { cmd: "storage_create_folder", args: { path: "/reports" } },
      { cmd: "storage_create_folder", args: { path: "/exports/reports" } },
    ]);
    expect(screen.queryByRole("dialog")).toBeNull();
    // The listing shown is asked again after each creation.
    expect(app.callsOf("storage_list_files").filter((c) => c.args.path === "/exports")).toHaveLength(2);
  });

  it("keeps the folder dialog open with the refusal when the native side refuses a member", async () => {
    const app = await openStorage({
      storage_create_folder: rejectWith("Permission denied: User does not have write permission for /reports"),
    });
    await newFolder("reports");
    const dialog = within(screen.getByRole("dialog", { name: "Create New Folder" }));
    expect(dialog.getByPlaceholderText("Folder name")).toHaveValue("reports");
    expect(dialog.getByRole("button", { name: "Create" })).toBeEnabled();
    expect(dialog.getByRole("alert")).toHaveTextContent("Permission denied: User does not have write permission for /reports");
    expect(app.callsOf("storage_create_folder")).toHaveLength(1);
    fireEvent.change(dialog.getByPlaceholderText("Folder name"), { target: { value: "   " } });
    expect(dialog.getByRole("button", { name: "Create" })).toBeDisabled();
  });

  it("renames with the item's path and the trimmed name", async () => {
    const app = await openStorage({ storage_rename: null });
    fireEvent.click(within(row("notes.txt")).getByRole("button", { name: "Actions for notes.txt" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Rename" }));
    const dialog = within(screen.getByRole("dialog", { name: "Rename" }));
    expect(dialog.getByText('Enter a new name for "notes.txt"')).toBeInTheDocument();
    const input = dialog.getByPlaceholderText("New name");
    expect(input).toHaveValue("notes.txt");
    fireEvent.change(input, { target: { value: " memo.txt " } });
    fireEvent.click(dialog.getByRole("button", { name: "Rename" }));
    await flush();
    expect(app.callsOf("storage_rename")).toEqual([{ cmd: "storage_rename", args: { oldPath: "/notes.txt", newName: "memo.txt" } }]);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("a refused rename stays open with the refusal, which goes once the dialog closes", async () => {
    await openStorage({ storage_rename: rejectWith("Invalid path: archive-2025 already exists") });
    fireEvent.click(within(row("archive")).getByRole("button", { name: "Actions for archive" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Rename" }));
    const dialog = within(screen.getByRole("dialog", { name: "Rename" }));
    fireEvent.change(dialog.getByPlaceholderText("New name"), { target: { value: "archive-2025" } });
    fireEvent.click(dialog.getByRole("button", { name: "Rename" }));
    await flush();
    expect(dialog.getByRole("alert")).toHaveTextContent("Invalid path: archive-2025 already exists");
    fireEvent.click(dialog.getByRole("button", { name: "Cancel" }));
    fireEvent.click(within(row("archive")).getByRole("button", { name: "Actions for archive" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Rename" }));
    expect(within(screen.getByRole("dialog", { name: "Rename" })).queryByRole("alert")).toBeNull();
  });

  it("deletes a folder after the warning and reads the listing and the quota again", async () => {
    const app = await openStorage({ storage_delete: null });
    fireEvent.click(within(row("archive")).getByRole("button", { name: "Actions for archive" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Delete" }));
    const dialog = within(screen.getByRole("dialog", { name: "Delete Folder" }));
    expect(dialog.getByText('Are you sure you want to delete "archive"?')).toBeInTheDocument();
    expect(dialog.getByText("This will delete all files and folders inside it.")).toHaveClass("text-red-600");
    const quotaReads = app.callsOf("storage_get_quota").length;
    fireEvent.click(dialog.getByRole("button", { name: "Delete" }));
    await flush();
    expect(app.callsOf("storage_delete")).toEqual([{ cmd: "storage_delete", args: { path: "/archive" } }]);
    expect(app.callsOf("storage_get_quota").length).toBe(quotaReads + 1);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("asks for a file's link without an expiry, opens it and clears the notice after 1.5 s", async () => {
    const url = "https://bucket.s3.localhost/t-1/notes.txt?X-Amz-Signature=ab";
    const app = await openStorage({ storage_get_download_url: url, "plugin:opener|open_url": null });
    fireEvent.click(within(row("notes.txt")).getByRole("button", { name: "Actions for notes.txt" }));
    // The row's button sits at the right edge: its menu is held to that edge, not pushed past it.
    expect(screen.getByRole("menu", { name: "Actions for notes.txt" }).style.right).not.toBe("");
    expect(screen.getByRole("menu", { name: "Actions for notes.txt" }).style.left).toBe("");
    fireEvent.click(screen.getByRole("menuitem", { name: "Download" }));
    expect(screen.getByText("Opening notes.txt in your browser...")).toBeInTheDocument();
    await flush();
    expect(app.callsOf("storage_get_download_url")).toEqual([{ cmd: "storage_get_download_url", args: { path: "/notes.txt" } }]);
    expect(app.callsOf("plugin:opener|open_url")).toEqual([{ cmd: "plugin:opener|open_url", args: { url } }]);
    await flushFor(1400);
    expect(screen.getByText("Opening notes.txt in your browser...")).toBeInTheDocument();
    await flushFor(200);
    expect(screen.queryByText("Opening notes.txt in your browser...")).toBeNull();
  });
});

describe("uploads", () => {
  const chooser = () => screen.getByTestId("upload-chooser") as HTMLInputElement;
  const pick = (...picked: File[]) => fireEvent.change(chooser(), { target: { files: picked } });

  it("uploads chosen files one after another with their types; a failure does not stop the next", async () => {
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    const uploads: Record<string, unknown>[] = [];
    const app = await openStorage({
      storage_upload_file: async (args: Record<string, unknown>) => {
        uploads.push(args);
        if (args.path === "/uploads/b.bin") throw "Storage quota exceeded. Using 1.5 MB of 100.0 MB, cannot upload 1 KB more.";
        if (args.path === "/uploads/c.txt") await held;
        return { path: args.path, size_bytes: 1 };
      },
    });
    await openFolder("uploads");
    pick(new File(["a,b\n"], "a.csv", { type: "text/csv" }), new File([new Uint8Array([0, 255])], "b.bin"), new File(["hi"], "c.txt", { type: "text/plain" }));
    await flush();
    const box = within(screen.getByRole("region", { name: "Uploads" }));
    expect(box.getByText("Uploading 1 of 3 files")).toBeInTheDocument();
    expect(box.getByText("1 failed")).toHaveClass("text-red-600");
    expect(box.getByText("Currently uploading: c.txt")).toBeInTheDocument();
    expect(within(box.getByRole("list", { name: "Upload states" })).getAllByRole("listitem").map((li) => li.textContent)).toEqual([
      "a.csvDone",
      "b.binFailed",
      "c.txtUploading",
    ]);
    for (const name of ["Refresh", "New Folder", "Upload"]) expect(screen.getByRole("button", { name })).toBeDisabled();

    release();
    await flush();
    expect(box.getByText("Uploading 2 of 3 files")).toBeInTheDocument();
    expect(uploads).toEqual([
      { path: "/uploads/a.csv", data: new Uint8Array([97, 44, 98, 10]), contentType: "text/csv" },
      { path: "/uploads/b.bin", data: new Uint8Array([0, 255]), contentType: "application/octet-stream" },
      { path: "/uploads/c.txt", data: new Uint8Array([104, 105]), contentType: "text/plain" },
    ]);
    expect(screen.queryByText(/quota exceeded/)).toBeNull();
    expect(chooser().value).toBe("");
    await flushFor(2000);
    expect(screen.queryByRole("region", { name: "Uploads" })).toBeNull();
    expect(screen.getByRole("button", { name: "Upload" })).toBeEnabled();
    expect(app.callsOf("storage_list_files").filter((c) => c.args.path === "/uploads")).toHaveLength(2);
  });

  it("marks every upload failed when a member may not write at the root", async () => {
    await openStorage({ storage_upload_file: rejectWith("Permission denied: User does not have write permission for /a.csv") });
    pick(new File(["1"], "a.csv"), new File(["2"], "b.csv"));
    await flush();
    const box = within(screen.getByRole("region", { name: "Uploads" }));
    expect(box.getByText("Uploading 0 of 2 files")).toBeInTheDocument();
    expect(box.getByText("2 failed")).toBeInTheDocument();
  });

  function localDisk(tree: Record<string, string[] | Uint8Array>, broken: string[] = []) {
    const kind = (path: string) => {
      if (broken.includes(path) || !(path in tree)) throw `Failed to stat ${path}`;
      return Array.isArray(tree[path]) ? { isFile: false, isDirectory: true } : { isFile: true, isDirectory: false };
    };
    return {
      "plugin:fs|stat": (args: Record<string, unknown>) => kind(args.path as string),
      "plugin:fs|read_dir": (args: Record<string, unknown>) => {
        const entries = tree[args.path as string];
        if (!Array.isArray(entries)) throw `Failed to read folder ${args.path}`;
        return entries.map((name) => {
          const child = tree[`${args.path}/${name}`];
          return { name, isDirectory: Array.isArray(child), isFile: child instanceof Uint8Array };
        });
      },
      "plugin:fs|read_file": (args: Record<string, unknown>) => tree[args.path as string],
    };
  }

  it("uploads a dropped folder tree below the folder shown, types by extension, and a dropped file", async () => {
    const disk = localDisk(
      {
        "/home/me/scans": ["a.pdf", "2024", "broken.txt"],
        "/home/me/scans/a.pdf": new Uint8Array([37, 80]),
        "/home/me/scans/2024": ["b.csv"],
        "/home/me/scans/2024/b.csv": new Uint8Array([49]),
        "/home/me/scans/broken.txt": new Uint8Array([50]),
        "/home/me/photo.JPG": new Uint8Array([255, 216]),
      },
      ["/home/me/scans/broken.txt"],
    );
    const app = await openStorage({ ...disk, storage_upload_file: { path: "x", size_bytes: 1 } });
    await openFolder("uploads");
    act(() => app.bridge.emit("zizivido://drag-enter", { paths: ["/home/me/scans"], position: { x: 1, y: 1 } }));
    expect(screen.getByText("Drop files to upload")).toBeInTheDocument();
    expect(screen.getByText("Files will be added to: /uploads")).toBeInTheDocument();
    act(() => app.bridge.emit("zizivido://drag-drop", { paths: ["/home/me/scans", "/home/me/photo.JPG", "/gone"], position: { x: 1, y: 1 } }));
    await flush();
    await flush();
    expect(screen.queryByText("Drop files to upload")).toBeNull();
    expect(app.callsOf("storage_upload_file").map((c) => c.args)).toEqual([
      { path: "/uploads/scans/a.pdf", data: new Uint8Array([37, 80]), contentType: "application/pdf" },
      { path: "/uploads/scans/2024/b.csv", data: new Uint8Array([49]), contentType: "text/csv" },
      // Its own kind cannot be read, so the listing's kind counts.
      { path: "/uploads/scans/broken.txt", data: new Uint8Array([50]), contentType: "text/plain" },
      { path: "/uploads/photo.JPG", data: new Uint8Array([255, 216]), contentType: "image/jpeg" },
    ]);
  });

  it("shows the root as Root in the overlay, clears it on leave and follows the folder shown", async () => {
    const app = await openStorage(localDisk({ "/tmp/x.json": new Uint8Array([123, 125]) }));
    app.answer("storage_upload_file", { path: "x", size_bytes: 2 });
    act(() => app.bridge.emit("zizivido://drag-over", { position: { x: 1, y: 1 } }));
    expect(screen.getByText("Files will be added to: Root")).toBeInTheDocument();
    act(() => app.bridge.emit("zizivido://drag-leave", null));
    expect(screen.queryByText("Drop files to upload")).toBeNull();
    await openFolder("archive");
    expect(app.bridge.listenerCount("zizivido://drag-drop")).toBe(1);
    act(() => app.bridge.emit("zizivido://drag-drop", { paths: ["/tmp/x.json"], position: { x: 1, y: 1 } }));
    await flush();
    expect(app.callsOf("storage_upload_file").map((c) => [c.args.path, c.args.contentType])).toEqual([
      ["/archive/x.json", "application/json"],
    ]);
  });

  it("leaves the buttons usable when a drop holds nothing readable", async () => {
    const app = await openStorage(localDisk({}));
    act(() => app.bridge.emit("zizivido://drag-drop", { paths: ["/nowhere"], position: { x: 1, y: 1 } }));
    await flush();
    expect(app.callsOf("storage_upload_file")).toHaveLength(0);
    expect(screen.getByRole("button", { name: "Upload" })).toBeEnabled();
    expect(screen.queryByRole("region", { name: "Uploads" })).toBeNull();
  });
});

describe("files in fixed folders", () => {
  it("offers download, rename and delete on a file inside a system folder", async () => {
    await openStorage();
    await openFolder("exports");
    expect(await menuOf("leads.csv")).toEqual(["Download", "Rename", "Delete"]);
    expect(within(row("leads.csv")).getByText(/^0 B • /)).toBeInTheDocument();
  });
});
