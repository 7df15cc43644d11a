// A stand-in for the bridge the shell injects: records every invocation and answers through
// the test's handler; events are pushed with `emit`.

import type { BridgeEvent, NativeBridge } from "../../src/api/bridge";

export interface Invocation {
  cmd: string;
  args: Record<string, unknown>;
}

export type Answer = (invocation: Invocation) => unknown;

export function installFakeBridge(answer: Answer = () => null) {
  const calls: Invocation[] = [];
  const listeners = new Map<string, Set<(event: BridgeEvent) => void>>();
  const bridge: NativeBridge = {
    invoke: async (cmd, args = {}) => {
      const invocation = { cmd, args };
      calls.push(invocation);
      return answer(invocation);
    },
    listen: async (event, handler) => {
      const set = listeners.get(event) ?? new Set();
      set.add(handler);
      listeners.set(event, set);
      return () => set.delete(handler);
    },
  };
  window.__ZIZIVIDO_IPC__ = bridge;
  return {
    calls,
    emit(event: string, payload: unknown) {
      for (const handler of listeners.get(event) ?? []) handler({ event, payload });
    },
    listenerCount: (event: string) => listeners.get(event)?.size ?? 0,
  };
}
