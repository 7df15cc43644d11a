// The one way into the native side: `invoke` and `listen` over the bridge that the shell
// injects into the page as `window.__ZIZIVIDO_IPC__`. The bridge is looked up at every call,
// so it may arrive after this module loads (and tests may put a fake one in its place).

import type { BatchKind, BatchProgress, BatchResult, ExportProgress } from "./types";
import type { DownloadEvent } from "./updater";

export interface BridgeEvent<T = unknown> {
  event: string;
  payload: T;
}

export type Unlisten = () => void;

/** What the shell injects. A rejection carries the native side's JSON value as sent. */
export interface NativeBridge {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (event: BridgeEvent) => void): Promise<Unlisten>;
}

declare global {
  interface Window {
    __ZIZIVIDO_IPC__?: NativeBridge;
  }
}

/** A rejected invocation; `message` is the text to show, `reason` what the bridge rejected with. */
export class CommandError extends Error {
  readonly reason: unknown;

  constructor(message: string, reason?: unknown) {
    super(message);
    this.name = "CommandError";
    this.reason = reason;
  }
}

/** The text of a rejection: an error object's message, else the value converted to text. */
export function errorText(reason: unknown): string {
  return reason instanceof Error ? reason.message : String(reason);
}

const MISSING_BRIDGE = "The native bridge is not available";

function nativeBridge(): NativeBridge {
  const bridge = typeof window === "undefined" ? undefined : window.__ZIZIVIDO_IPC__;
  if (!bridge) throw new CommandError(MISSING_BRIDGE);
  return bridge;
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  if (value === null || typeof value !== "object") return false;
  const proto = Object.getPrototypeOf(value);
  return proto === Object.prototype || proto === null;
}

/** Leaves out every key whose value is undefined, in nested records too. */
export function compactArgs<T>(value: T): T {
  if (Array.isArray(value)) return value.map((item) => compactArgs(item)) as T;
  if (!isPlainObject(value)) return value;
  const out: Record<string, unknown> = {};
  for (const [key, item] of Object.entries(value)) {
    if (item !== undefined) out[key] = compactArgs(item);
  }
  return out as T;
}

/**
 * Invokes a command (or a shell command such as "plugin:app|version") with its argument
 * object. Resolves with the command's JSON answer; rejects with a `CommandError` whose
 * message is the command's error text.
 */
export async function invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return (await nativeBridge().invoke(cmd, compactArgs(args))) as T;
  } catch (reason) {
    throw reason instanceof CommandError ? reason : new CommandError(errorText(reason), reason);
  }
}

/** The shell's drag events of files dropped from other programs; the paths are absolute. */
export interface FileDropPayload {
  paths?: string[];
  position: { x: number; y: number };
}

/** Payloads of the events the native side pushes. */
export type EventPayloads = {
  "auth:session-refreshed": unknown;
  "auth:session-expired": unknown;
  "export:progress": ExportProgress;
  "gender:upload-progress": number;
  "updater:download": DownloadEvent;
  "zizivido://drag-enter": FileDropPayload;
  "zizivido://drag-over": FileDropPayload;
  "zizivido://drag-leave": null;
  "zizivido://drag-drop": FileDropPayload;
} & {
  [K in `${BatchKind}:progress`]: BatchProgress;
} & {
  [K in `${BatchKind}:complete`]: BatchResult;
} & {
  [K in `${BatchKind}:rate-limited`]: number;
} & {
  [K in `${BatchKind}:error`]: unknown;
};

export type EventName = keyof EventPayloads;

/** Starts listening; resolves with the function that stops it. */
export async function listen<E extends EventName>(
  event: E,
  handler: (event: BridgeEvent<EventPayloads[E]>) => void,
): Promise<Unlisten> {
  try {
    return await nativeBridge().listen(event, handler as (event: BridgeEvent) => void);
  } catch (reason) {
    throw reason instanceof CommandError ? reason : new CommandError(errorText(reason), reason);
  }
}
