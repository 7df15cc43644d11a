// The live progress of one kind of batch ("enrichment" or "validation") from the native side's
// events. The page holds one per kind; a run starts it just before sending its command and
// stops it when the command answers, so events outside a run change nothing on screen. The
// last progress and the rate-limited mark stay after a stop.

import { useCallback, useEffect, useRef, useState } from "react";
import { listen, type Unlisten } from "../../api/bridge";
import type { BatchKind, BatchProgress } from "../../api/types";

export interface BatchListenerState {
  progress: BatchProgress | null;
  rateLimited: boolean;
}

export interface BatchEventListener extends BatchListenerState {
  /** Drops any earlier subscription and the stored state, then subscribes to the kind's events. */
  start: () => Promise<void>;
  stop: () => void;
}

const EMPTY: BatchListenerState = { progress: null, rateLimited: false };

export function useBatchEventListener(kind: BatchKind): BatchEventListener {
  const [state, setState] = useState<BatchListenerState>(EMPTY);
  const stops = useRef<Unlisten[]>([]);
  // Counts starts and stops, so a subscription that completes after a later stop is dropped.
  const generation = useRef(0);

  const stop = useCallback(() => {
    generation.current += 1;
    for (const unlisten of stops.current) unlisten();
    stops.current = [];
  }, []);

  const start = useCallback(async () => {
    stop();
    const mine = generation.current;
    setState(EMPTY);
    const live = (handler: () => void) => () => {
      if (generation.current === mine) handler();
    };
    try {
      const subscribed = await Promise.all([
        listen(`${kind}:progress`, (event) =>
          live(() => setState({ progress: event.payload, rateLimited: event.payload?.rate_limited === true }))(),
        ),
        listen(`${kind}:rate-limited`, live(() => setState((current) => ({ ...current, rateLimited: true })))),
        // Received without changing what the dialogs show.
        listen(`${kind}:complete`, () => undefined),
        listen(`${kind}:error`, () => undefined),
      ]);
      if (generation.current === mine) stops.current = subscribed;
      else for (const unlisten of subscribed) unlisten();
    } catch (reason) {
      // The batch still runs; its dialog shows its own counters instead of live progress.
      console.error(`Failed to listen to ${kind} progress:`, reason);
    }
  }, [kind, stop]);

  useEffect(() => stop, [stop]);

  return { ...state, start, stop };
}
