import { act, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { ThemeProvider, useTheme, type ThemeContextValue } from "../../src/theme/ThemeProvider";
import { installColorScheme } from "../support/matchMedia";

function renderTheme() {
  const seen: { current?: ThemeContextValue } = {};
  function Probe() {
    seen.current = useTheme();
    return <span data-testid="resolved">{seen.current.resolvedTheme}</span>;
  }
  render(
    <ThemeProvider>
      <Probe />
    </ThemeProvider>,
  );
  return {
    theme: () => seen.current!,
    resolved: () => screen.getByTestId("resolved").textContent,
    rootIsDark: () => document.documentElement.classList.contains("dark"),
  };
}

describe("ThemeProvider", () => {
  it("starts as system, follows the platform, and stops following after light", () => {
    const platform = installColorScheme(true);
    const ui = renderTheme();

    expect(ui.theme().theme).toBe("system");
    expect(localStorage.getItem("theme")).toBe("system");
    expect(ui.rootIsDark()).toBe(true);
    expect(ui.resolved()).toBe("dark");

    act(() => platform.setDark(false));
    expect(ui.rootIsDark()).toBe(false);
    expect(ui.resolved()).toBe("light");

    act(() => platform.setDark(true));
    expect(ui.rootIsDark()).toBe(true);

    act(() => ui.theme().setTheme("light"));
    expect(ui.rootIsDark()).toBe(false);
    expect(localStorage.getItem("theme")).toBe("light");
    expect(platform.listenerCount()).toBe(0);

    act(() => platform.setDark(false));
    act(() => platform.setDark(true));
    expect(ui.rootIsDark()).toBe(false);
    expect(ui.resolved()).toBe("light");
  });

  it("applies a stored dark theme whatever the platform prefers", () => {
    installColorScheme(false);
    localStorage.setItem("theme", "dark");
    const ui = renderTheme();
    expect(ui.theme().theme).toBe("dark");
    expect(ui.rootIsDark()).toBe(true);
  });

  it("shows light for an unknown stored theme and keeps it stored until changed", () => {
    const platform = installColorScheme(true);
    localStorage.setItem("theme", "sepia");
    const ui = renderTheme();

    expect(ui.rootIsDark()).toBe(false);
    expect(ui.resolved()).toBe("light");
    expect(localStorage.getItem("theme")).toBe("sepia");
    expect(platform.listenerCount()).toBe(0);

    act(() => ui.theme().setTheme("system"));
    expect(ui.rootIsDark()).toBe(true);
    expect(localStorage.getItem("theme")).toBe("system");
  });

  it("still starts when local storage refuses access", () => {
    installColorScheme(true);
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("denied");
    });
    const ui = renderTheme();
    expect(ui.theme().theme).toBe("system");
    expect(ui.rootIsDark()).toBe(true);
  });

  it("refuses useTheme outside the provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    function Orphan() {
      useTheme();
      return null;
    }
    expect(() => render(<Orphan />)).toThrow("useTheme must be used within a ThemeProvider");
  });
});
