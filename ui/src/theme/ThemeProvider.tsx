// The colour scheme: light, dark, or following the platform's preference. The chosen theme is
// kept in local storage under "theme"; the applied scheme is the class "dark" on the root
// element, which switches the colour tokens of the stylesheet.

import { createContext, useContext, useEffect, useMemo, useState, type ReactNode } from "react";

export type Theme = "light" | "dark" | "system";
export type ResolvedTheme = "light" | "dark";

export const THEME_KEY = "theme";
const DARK_QUERY = "(prefers-color-scheme: dark)";

export interface ThemeContextValue {
  /** As stored: an unknown stored value is kept (and shows light) until the theme is changed. */
  theme: Theme;
  setTheme: (theme: Theme) => void;
  /** The scheme actually applied; "light" until the first application. */
  resolvedTheme: ResolvedTheme;
}

const ThemeContext = createContext<ThemeContextValue | null>(null);

// Storage that refuses access must not keep the interface from starting.
function readStoredTheme(): Theme {
  try {
    return (localStorage.getItem(THEME_KEY) || "system") as Theme;
  } catch {
    return "system";
  }
}

function storeTheme(theme: Theme): void {
  try {
    localStorage.setItem(THEME_KEY, theme);
  } catch {
    // the theme still applies for this page load
  }
}

export function ThemeProvider({ children }: { children: ReactNode }) {
  const [theme, setTheme] = useState<Theme>(readStoredTheme);
  const [resolvedTheme, setResolvedTheme] = useState<ResolvedTheme>("light");

  useEffect(() => {
    const apply = (dark: boolean) => {
      document.documentElement.classList.toggle("dark", dark);
      setResolvedTheme(dark ? "dark" : "light");
    };
    let stopFollowing = () => {};
    if (theme === "system") {
      const query = window.matchMedia(DARK_QUERY);
      apply(query.matches);
      const onChange = (event: MediaQueryListEvent) => apply(event.matches);
      query.addEventListener("change", onChange);
      stopFollowing = () => query.removeEventListener("change", onChange);
    } else {
      apply(theme === "dark");
    }
    storeTheme(theme);
    return stopFollowing;
  }, [theme]);

  const value = useMemo(() => ({ theme, setTheme, resolvedTheme }), [theme, resolvedTheme]);
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeContextValue {
  const context = useContext(ThemeContext);
  if (!context) throw new Error("useTheme must be used within a ThemeProvider");
  return context;
}
