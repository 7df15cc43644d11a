// A controllable platform colour-scheme preference for "(prefers-color-scheme: dark)".

export function installColorScheme(initiallyDark: boolean) {
  let dark = initiallyDark;
  const listeners = new Set<(event: MediaQueryListEvent) => void>();
  window.matchMedia = (query: string) =>
    ({
      media: query,
      get matches() {
        return dark;
      },
      addEventListener: (_type: string, listener: (event: MediaQueryListEvent) => void) =>
        listeners.add(listener),
      removeEventListener: (_type: string, listener: (event: MediaQueryListEvent) => void) =>
        listeners.delete(listener),
    }) as unknown as MediaQueryList;
  return {
    setDark(value: boolean) {
      dark = value;
      for (const listener of [...listeners]) listener({ matches: value } as MediaQueryListEvent);
    },
    listenerCount: () => listeners.size,
  };
}
