// The signed-in interface opened on the Cloud Storage page over the fake bridge, with a small
// tenant storage that tests change as they need.

import { fireEvent, screen, within } from "@testing-library/react";
import type { StorageItem, StorageQuotaResponse } from "../../src/api/types";
import { SESSION, settle, startApp, USER, type Answers } from "../support/renderApp";

export const QUOTA: StorageQuotaResponse = {
  used_bytes: 1_572_864,
  max_bytes: 104_857_600,
  remaining_bytes: 103_284_736,
  used_formatted: "1.5 MB",
  max_formatted: "100.0 MB",
  remaining_formatted: "98.5 MB",
  usage_percent: 1,
  is_over_quota: false,
};

export const folder = (path: string, fields: Partial<StorageItem> = {}): StorageItem => ({
  name: path.slice(path.lastIndexOf("/") + 1),
  path,
  type: "folder",
  is_default_folder: false,
  is_personal_folder: false,
  ...fields,
});

export const file = (path: string, size: number | undefined, fields: Partial<StorageItem> = {}): StorageItem => ({
  ...folder(path),
  type: "file",
  size,
  modified_at: "2026-03-05T14:30:00Z",
  ...fields,
});

/** The root as a fresh tenant has it, and a few folders below. */
export const TREE: Record<string, StorageItem[]> = {
  "/": [
    file("/notes.txt", 1536),
    folder("/uploads", { is_default_folder: true }),
    folder("/exports", { is_default_folder: true }),
    folder("/users", { is_default_folder: true }),
    folder("/documents", { is_default_folder: true }),
    folder("/archive"),
  ],
  "/users": [folder(`/users/${USER.id}`, { is_personal_folder: true }), folder("/users/u-2")],
  [`/users/${USER.id}`]: [folder(`/users/${USER.id}/letters`)],
  [`/users/${USER.id}/letters`]: [],
  "/exports": [file("/exports/leads.csv", 0)],
  "/uploads": [],
  "/archive": [],
};

export async function flush() {
  for (let round = 0; round < 4; round++) await settle(1);
}

export async function openStorage(answers: Answers = {}) {
  const app = startApp({
    auth_get_session: SESSION,
    storage_get_status: { enabled: true, plan_allows_storage: true },
    storage_get_quota: QUOTA,
    storage_list_files: (args: Record<string, unknown>) => TREE[args.path as string] ?? [],
    ...answers,
  });
  await settle();
  fireEvent.click(within(screen.getByRole("complementary", { name: "Sidebar" })).getByRole("button", { name: "Cloud Storage" }));
  await flush();
  return app;
}

export const files = () => within(screen.getByRole("region", { name: "Files" }));
export const rows = () => screen.queryAllByTestId("storage-item");
export const rowNames = () => rows().map((row) => row.querySelector("p")!.textContent);
export const row = (name: string) => rows().find((r) => r.querySelector("p")!.textContent === name)!;

export async function openFolder(name: string) {
  fireEvent.click(row(name));
  await flush();
}

/** The names of the row's menu items, after opening it. */
export async function menuOf(name: string): Promise<string[]> {
  const button = within(row(name)).queryByRole("button", { name: `Actions for ${name}` });
  if (!button) return [];
  fireEvent.click(button);
  await flush();
  const menu = screen.getByRole("menu", { name: `Actions for ${name}` });
  const items = within(menu).getAllByRole("menuitem").map((item) => item.textContent ?? "");
  fireEvent.keyDown(document, { key: "Escape" });
  await flush();
  return items;
}
