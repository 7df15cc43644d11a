// Paths, names, sizes, dates and content types of the Cloud Storage page, and which entries
// the page lets the user change. Pure functions of their arguments.

import type { StorageItem } from "../../api/types";

/** Joins the parts with "/" and reduces every run of "/" to one. */
export function joinPath(...parts: string[]): string {
  return parts.join("/").replace(/\/+/g, "/");
}

export interface Crumb {
  label: string;
  path: string;
}

/** The breadcrumb after the home button; the signed-in user's own folder reads "My Files". */
export function breadcrumb(currentPath: string, userId: string | undefined): Crumb[] {
  const parts = currentPath.split("/").filter((part) => part !== "");
  const own = parts[0] === "users" && userId !== undefined && parts[1] === userId;
  const crumbs: Crumb[] = [];
  parts.forEach((part, i) => {
    if (own && i === 0) return;
    crumbs.push({ label: own && i === 1 ? "My Files" : part, path: `/${parts.slice(0, i + 1).join("/")}` });
  });
  return crumbs;
}

/** Folders first, then by name in locale order. */
export function sortItems(items: StorageItem[]): StorageItem[] {
  return [...items].sort((a, b) => {
    if (a.type !== b.type) return a.type === "folder" ? -1 : 1;
    return a.name.localeCompare(b.name);
  });
}

const UNITS = ["B", "KB", "MB", "GB"];

/** "-" when absent, "0 B", else one decimal without a trailing ".0" ("1.5 KB", "1 KB"). */
export function formatSize(size: number | null | undefined): string {
  if (size === null || size === undefined) return "-";
  if (size === 0) return "0 B";
  const k = Math.min(Math.max(Math.floor(Math.log(size) / Math.log(1024)), 0), UNITS.length - 1);
  const value = (size / 1024 ** k).toFixed(1).replace(/\.0$/, "");
  return `${value} ${UNITS[k]}`;
}

/** The modification time in the user's locale; a text that is no date is shown as it is. */
export function formatModified(text: string | null | undefined): string {
  if (!text) return "-";
  const date = new Date(text);
  if (Number.isNaN(date.getTime())) return text;
  return date.toLocaleDateString(undefined, {
    year: "numeric",
    month: "short",
    day: "numeric",
    hour: "2-digit",
    minute: "2-digit",
  });
}

const CONTENT_TYPES: Record<string, string> = {
  csv: "text/csv",
  txt: "text/plain",
  pdf: "application/pdf",
  json: "application/json",
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  gif: "image/gif",
  xlsx: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
  docx: "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
};

/** The lower-case text after the last "." of a name ("" without one). */
export function extensionOf(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot < 0 ? "" : name.slice(dot + 1).toLowerCase();
}

export function contentTypeFor(name: string): string {
  return CONTENT_TYPES[extensionOf(name)] ?? "application/octet-stream";
}

/** The last part of a dropped path, by "/" and else by "\"; "file" when both are empty. */
export function droppedName(path: string): string {
  const slash = path.slice(path.lastIndexOf("/") + 1);
  if (slash) return slash;
  return path.slice(path.lastIndexOf("\\") + 1) || "file";
}

export type FolderKind = "personal" | "other-user" | "admin" | "system" | "plain";

function otherUsersFolder(item: StorageItem, currentPath: string, userId: string | undefined): boolean {
  return (currentPath === "/users" || currentPath === "/users/") && item.type === "folder" && item.name !== userId;
}

/** How a folder is shown; the first matching rule decides. */
export function folderKind(item: StorageItem, currentPath: string, userId: string | undefined): FolderKind {
  if (item.is_personal_folder) return "personal";
  if (otherUsersFolder(item, currentPath, userId)) return "other-user";
  if (item.is_default_folder) return item.name === "users" ? "admin" : "system";
  return "plain";
}

/** Rename and delete can succeed only on entries that are no fixed, personal or other user's folder. */
export function canChange(item: StorageItem, currentPath: string, userId: string | undefined): boolean {
  return !item.is_default_folder && !item.is_personal_folder && !otherUsersFolder(item, currentPath, userId);
}
