// The state of a run dialog: shown or hidden, changed in parts, and one run at a time, during
// which it neither closes nor hides.

import { useRef, useState } from "react";

export function useRunState<S extends { shown: boolean }>(idle: S) {
  const [state, setState] = useState<S>(idle);
  const running = useRef(false);
  const patch = (fields: Partial<S>) => setState((current) => ({ ...current, ...fields }));
  return {
    state,
    setState,
    patch,
    running,
    close: () => {
      if (!running.current) setState(idle);
    },
    hide: () => {
      if (!running.current) patch({ shown: false } as Partial<S>);
    },
    /** Runs `body` unless a run is already going. */
    exclusive: async (body: () => Promise<void>) => {
      if (running.current) return;
      running.current = true;
      try {
        await body();
      } finally {
        running.current = false;
      }
    },
  };
}
