// Court-record and user text reaches the page only as text: no source file of the interface
// writes HTML into the document or runs text as script. The page's content security policy
// blocks inline script besides; this keeps markup injection out in the first place.
import { describe, expect, it } from "vitest";

const sources = import.meta.glob("/src/**/*.{ts,tsx}", { query: "?raw", import: "default", eager: true }) as Record<
  string,
  string
>;

const forbidden: [string, RegExp][] = [
  ["dangerouslySetInnerHTML", /dangerouslySetInnerHTML/],
  ["innerHTML / outerHTML", /\.(inner|outer)HTML\b/],
  ["insertAdjacentHTML", /insertAdjacentHTML/],
  ["document.write", /document\.write(ln)?\s*\(/],
  ["createContextualFragment", /createContextualFragment/],
  ["srcdoc", /\bsrcDoc\b|\bsrcdoc\b/],
  ["eval", /(^|[^\w.])eval\s*\(/],
  ["new Function", /new\s+Function\s*\(/],
];

describe("interface sources", () => {
  it("are all read", () => {
    expect(Object.keys(sources).some((path) => path.endsWith("/src/main.tsx"))).toBe(true);
  });

  it.each(forbidden)("never use %s", (_name, pattern) => {
    const hits = Object.entries(sources).flatMap(([path, text]) =>
      text.split("\n").flatMap((line, i) => (pattern.test(line) ? [`${path}:${i + 1}: ${line.trim()}`] : [])),
    );
    expect(hits).toEqual([]);
  });
});
