// Turns the paths dropped on the window into uploads: files as they are, folders walked depth
// first with their own name kept above what they hold. Reads go through the shell, which only
// lets through what was dropped.

import { pathKind, readDir, readFile, type PathKind } from "../../lib/shellFiles";
import { contentTypeFor, droppedName, joinPath } from "./storagePaths";

export interface UploadJob {
  /** The name shown in the progress box. */
  name: string;
  /** The target in the tenant's storage. */
  path: string;
  contentType: string;
  read: () => Promise<Uint8Array>;
}

function fileJob(localPath: string, name: string, target: string): UploadJob {
  return { name, path: target, contentType: contentTypeFor(name), read: () => readFile(localPath) };
}

async function kindOr(path: string, fallback: PathKind | null): Promise<PathKind | null> {
  try {
    return await pathKind(path);
  } catch {
    return fallback;
  }
}

/** Adds every file below `dir` to `jobs`; a folder that cannot be read adds nothing more. */
async function walk(dir: string, target: string, jobs: UploadJob[]): Promise<void> {
  let entries;
  try {
    entries = await readDir(dir);
  } catch {
    return;
  }
  for (const entry of entries) {
    const local = `${dir.replace(/\/+$/, "")}/${entry.name}`;
    const listed: PathKind = entry.isDirectory ? "directory" : entry.isFile ? "file" : "other";
    const kind = await kindOr(local, listed);
    if (kind === "directory") await walk(local, joinPath(target, entry.name), jobs);
    else if (kind === "file") jobs.push(fileJob(local, entry.name, joinPath(target, entry.name)));
  }
}

/** The uploads of the dropped paths, in their order, into the folder `currentPath`. */
export async function droppedUploads(paths: string[], currentPath: string): Promise<UploadJob[]> {
  const jobs: UploadJob[] = [];
  for (const path of paths) {
    const name = droppedName(path);
    const kind = await kindOr(path, null);
    if (kind === "directory") await walk(path, joinPath(currentPath, name), jobs);
    else if (kind === "file") jobs.push(fileJob(path, name, joinPath(currentPath, name)));
  }
  return jobs;
}

/** A picked file's bytes; FileReader reads them in every engine the interface runs in. */
function readPicked(file: File): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
    reader.onerror = () => reject(reader.error ?? new Error(`Failed to read ${file.name}`));
    reader.readAsArrayBuffer(file);
  });
}

/** The uploads of files picked in the file chooser, each with its own type. */
export function chosenUploads(files: File[], currentPath: string): UploadJob[] {
  return files.map((file) => ({
    name: file.name,
    path: joinPath(currentPath, file.name),
    contentType: file.type || "application/octet-stream",
    read: () => readPicked(file),
  }));
}
