// The shell's file facilities as the pages use them: the save dialog, message boxes, reading
// and writing files the user chose or dropped, and the window's file-drop events. A read or
// write the shell refuses rejects like any failed command.

import { invoke, listen, type Unlisten } from "../api/bridge";

export interface FileFilter {
  name: string;
  extensions: string[];
}

/** The path chosen in the save dialog, or null when the user cancelled; without a title the shell's own. */
export async function saveFileDialog(defaultPath: string, filters: FileFilter[], title?: string): Promise<string | null> {
  const path = await invoke<string | null>("plugin:dialog|save", { options: { defaultPath, filters, title } });
  return path || null;
}

/** The platform's message box with one button. */
export async function messageBox(message: string): Promise<void> {
  await invoke<null>("plugin:dialog|message", { message });
}

export async function writeFile(path: string, data: Uint8Array): Promise<void> {
  await invoke<null>("plugin:fs|write_file", { path, data });
}

export async function readFile(path: string): Promise<Uint8Array> {
  return invoke<Uint8Array>("plugin:fs|read_file", { path });
}

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
}

export async function readDir(path: string): Promise<DirEntry[]> {
  return invoke<DirEntry[]>("plugin:fs|read_dir", { path });
}

export type PathKind = "file" | "directory" | "other";

export async function pathKind(path: string): Promise<PathKind> {
  const info = await invoke<{ isFile: boolean; isDirectory: boolean }>("plugin:fs|stat", { path });
  return info.isDirectory ? "directory" : info.isFile ? "file" : "other";
}

export interface FileDropHandlers {
  /** The pointer brought files over the window (or moved over it with them). */
  onOver: () => void;
  onLeave: () => void;
  onDrop: (paths: string[]) => void;
}

/** Listens to the window's drag events of files from other programs; resolves with the stop. */
export async function listenFileDrops(handlers: FileDropHandlers): Promise<Unlisten> {
  const stops = await Promise.all([
    listen("zizivido://drag-enter", () => handlers.onOver()),
    listen("zizivido://drag-over", () => handlers.onOver()),
    listen("zizivido://drag-leave", () => handlers.onLeave()),
    listen("zizivido://drag-drop", (event) => handlers.onDrop(event.payload?.paths ?? [])),
  ]);
  return () => stops.forEach((stop) => stop());
}
