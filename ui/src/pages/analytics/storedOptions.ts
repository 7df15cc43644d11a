// Options of the Analytics page kept in local storage as JSON text. A value that cannot be read
// gives the defaults with a console warning; a failed write only warns. Without a window (no
// storage at all) reads give the defaults and nothing is written.

import { useState } from "react";
import { isRecord } from "../../store/storedSettings";

export { isRecord };

export interface StoredOptions<T> {
  key: string;
  defaults: T;
  /** The options held in a parsed stored value; throws when the value is not of their shape. */
  read: (stored: unknown) => T;
  loadWarning: string;
  saveWarning: string;
}

export function isTextList(value: unknown): value is string[] {
  return Array.isArray(value) && value.every((item) => typeof item === "string");
}

/** Throws with `what` unless `ok`: a stored value of the wrong shape reads as unreadable. */
export function expectShape(ok: boolean, what: string): void {
  if (!ok) throw new TypeError(`not ${what}`);
}

export function loadOptions<T>(options: StoredOptions<T>): T {
  if (typeof window === "undefined") return options.defaults;
  try {
    const stored = window.localStorage.getItem(options.key);
    return stored === null ? options.defaults : options.read(JSON.parse(stored));
  } catch (error) {
    console.warn(options.loadWarning, error);
    return options.defaults;
  }
}

export function saveOptions<T>(options: StoredOptions<T>, value: T): void {
  if (typeof window === "undefined") return;
  try {
    window.localStorage.setItem(options.key, JSON.stringify(value));
  } catch (error) {
    console.warn(options.saveWarning, error);
  }
}

/** The options read once when the component mounts, and a setter that stores each change whole. */
export function useStoredOptions<T>(options: StoredOptions<T>): [T, (next: T) => void] {
  const [value, setValue] = useState(() => loadOptions(options));
  const change = (next: T) => {
    setValue(next);
    saveOptions(options, next);
  };
  return [value, change];
}
