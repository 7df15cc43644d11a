// Writing a text to the clipboard with a mark that shows for 2 s on what was copied (a later
// copy moves it). A failed write shows no mark.

import { useEffect, useRef, useState } from "react";

const MARK_MS = 2000;

export function useCopyMark<K>() {
  const [marked, setMarked] = useState<K | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  const copy = async (text: string, key: K) => {
    try {
      await navigator.clipboard.writeText(text);
    } catch (error) {
      console.error("Failed to copy:", error);
      return;
    }
    setMarked(key);
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setMarked(null), MARK_MS);
  };
  return { marked, copy };
}
