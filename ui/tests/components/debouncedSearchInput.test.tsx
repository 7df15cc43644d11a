import { act, fireEvent, render, screen } from "@testing-library/react";
import { useEffect, useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DebouncedSearchInput, SEARCH_DEBOUNCE_MS } from "../../src/components/filters/DebouncedSearchInput";

// A page that takes the reported text a moment later (as a filter that reloads a list does)
// and can clear it from outside.
function Page({ lag, clearAt }: { lag: number; clearAt?: number }) {
  const [search, setSearch] = useState("");
  const [reports, setReports] = useState<string[]>([]);
  useEffect(() => {
    if (clearAt === undefined) return;
    const timer = setTimeout(() => setSearch(""), clearAt);
    return () => clearTimeout(timer);
  }, [clearAt]);
  return (
    <div>
      <DebouncedSearchInput
        value={search}
        label="Search"
        onChange={(text) => {
          setReports((r) => [...r, text]);
          setTimeout(() => setSearch(text), lag);
        }}
      />
      <output>{reports.join("|")}</output>
    </div>
  );
}

const field = () => screen.getByLabelText("Search") as HTMLInputElement;
const type = (text: string) => fireEvent.change(field(), { target: { value: text } });
const wait = (ms: number) => act(() => vi.advanceTimersByTime(ms));

describe("DebouncedSearchInput", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("keeps what was typed after its report while the report comes back", () => {
    render(<Page lag={100} />);
    type("MJ-382");
    wait(SEARCH_DEBOUNCE_MS);
    expect(screen.getByRole("status").textContent).toBe("MJ-382");
    // A key between the report and the page taking it: the page's echo must not undo it.
    type("MJ-3820");
    wait(100);
    expect(field().value).toBe("MJ-3820");
    wait(SEARCH_DEBOUNCE_MS);
    expect(screen.getByRole("status").textContent).toBe("MJ-382|MJ-3820");
    wait(100);
    expect(field().value).toBe("MJ-3820");
  });

  it("takes a new value from outside", () => {
    render(<Page lag={0} clearAt={2000} />);
    type("smith");
    wait(SEARCH_DEBOUNCE_MS + 10);
    expect(field().value).toBe("smith");
    wait(2000);
    expect(field().value).toBe("");
  });
});
