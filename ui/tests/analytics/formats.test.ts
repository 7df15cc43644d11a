import { describe, expect, it } from "vitest";
import type { TimeSeriesPointV2 } from "../../src/api/types";
import { defaultAnalyticsFilters } from "../../src/pages/analytics/analyticsFilters";
import { formatAxisTick, formatDailyAverage, formatShare, truncateLabel } from "../../src/pages/analytics/chartFormat";
import { caseTypeColor, paletteColor } from "../../src/pages/analytics/chartColors";
import { COUNTY_SHAPES } from "../../src/pages/analytics/countyShapes";
import { bucketLabel, drawnSeries, filingsChartData, markPartWeeks } from "../../src/pages/analytics/filingsRows";

describe("the default period", () => {
  it.each([
    ["mid-March", new Date(2026, 2, 15, 10), "2026-02-01", "2026-02-28"],
    ["31 March", new Date(2026, 2, 31, 23, 59), "2026-02-01", "2026-02-28"],
    ["31 March of a leap year", new Date(2028, 2, 31), "2028-02-01", "2028-02-29"],
    ["1 January", new Date(2026, 0, 1, 0, 0), "2025-12-01", "2025-12-31"],
    ["the last moment of December", new Date(2026, 11, 31, 23, 59, 59), "2026-11-01", "2026-11-30"],
  ])("on %s is the whole previous month", (_, now, from, to) => {
    expect(defaultAnalyticsFilters(now)).toEqual({ date_from: from, date_to: to, counties: null, case_types: null, courts: null });
  });

  it("is the local calendar month far east and west of UTC", () => {
    for (const zone of ["Pacific/Kiritimati", "Pacific/Pago_Pago"]) {
      process.env.TZ = zone;
      expect(defaultAnalyticsFilters(new Date(2026, 3, 1, 0, 30))).toMatchObject({ date_from: "2026-03-01", date_to: "2026-03-31" });
    }
  });
});

describe("number formats", () => {
  it.each([
    [0, "0"],
    [999, "999"],
    [1000, "1K"],
    [15_400, "15K"],
    [999_999, "1000K"],
    [1_000_000, "1.0M"],
    [1_250_000, "1.3M"],
  ])("axis tick %d reads %s", (value, text) => expect(formatAxisTick(value)).toBe(text));

  it.each([
    [0, "0.0"],
    [0.44, "0.4"],
    [0.96, "1.0"],
    [1, "1"],
    [2.5, "3"],
    [1234.6, "1,235"],
  ])("daily average %d reads %s", (value, text) => expect(formatDailyAverage(value)).toBe(text));

  it("writes shares with one decimal, and 0% of nothing", () => {
    expect(formatShare(1, 8)).toBe("12.5%");
    expect(formatShare(2, 3)).toBe("66.7%");
    expect(formatShare(5, 0)).toBe("0%");
  });

  it("cuts long labels to n characters with the dots", () => {
    expect(truncateLabel("x".repeat(40), 25)).toBe(`${"x".repeat(22)}...`);
    expect(truncateLabel("x".repeat(25), 25)).toBe("x".repeat(25));
    expect(truncateLabel("x".repeat(31), 30)).toHaveLength(30);
  });
});

describe("colours", () => {
  it("colours case types by name, both spellings of landlord/tenant alike, others as the primary series", () => {
    expect(["Criminal", "Civil", "Traffic", "Non-Traffic", "Landlord Tenant", "Landlord/Tenant", "Zoning"].map(caseTypeColor)).toEqual([
      "#EF4444",
      "#3B82F6",
      "#F59E0B",
      "#8B5CF6",
      "#10B981",
      "#10B981",
      "#3B82F6",
    ]);
  });

  it("takes the palette by position modulo ten", () => {
    expect([0, 3, 9, 10, 13].map(paletteColor)).toEqual(["#3B82F6", "#EF4444", "#6366F1", "#3B82F6", "#EF4444"]);
  });
});

describe("bucket labels", () => {
  it.each([
    ["week", "2025-W01", "Dec 30"],
    // ISO week 1 holds 4 January: in 2021 it begins on Monday 4 January, not in December.
    ["week", "2021-W01", "Jan 4"],
    ["week", "2020-W53", "Dec 28"],
    ["week", "2026-W07", "Feb 9"],
    ["week", "2025-W1", "2025-W1"],
    ["week", "2025-03", "2025-03"],
    ["day", "2025-01-05", "Jan 5"],
    ["day", "2025-02-30", "2025-02-30"],
    ["day", "yesterday", "yesterday"],
    ["month", "2025-03", "Mar '25"],
    ["month", "2025-13", "2025-13"],
  ] as const)("a %s bucket %s reads %s", (granularity, date, label) => {
    expect(bucketLabel(date, granularity)).toBe(label);
  });
});

describe("filings rows", () => {
  const p = (date: string, value: number, case_type?: string | null): TimeSeriesPointV2 => ({ date, value, case_type });

  it("gives no rows and no series for no points", () => {
    const data = filingsChartData([], "week", true, []);
    expect(data).toEqual({ rows: [], types: [] });
    expect(drawnSeries(filingsChartData([], "week", false, []), false, [])).toEqual([]);
  });

  it("without the split keeps the points' order under Total", () => {
    const data = filingsChartData([p("2025-03", 4), p("2025-01", 2)], "month", false, []);
    expect(data.rows.map((row) => [row.label, row.values])).toEqual([
      ["Mar '25", { Total: 4 }],
      ["Jan '25", { Total: 2 }],
    ]);
    expect(drawnSeries(data, false, [])).toEqual(["Total"]);
  });

  it("with the split makes one row per date in date order, an empty type Unknown", () => {
    const data = filingsChartData(
      [p("2025-W02", 5, "Traffic"), p("2025-W01", 3, "Criminal"), p("2025-W01", 1, ""), p("2025-W02", 2, null)],
      "week",
      true,
      [],
    );
    expect(data.types).toEqual(["Criminal", "Traffic", "Unknown"]);
    expect(data.rows.map((row) => [row.date, row.label, row.values])).toEqual([
      ["2025-W01", "Dec 30", { Criminal: 3, Unknown: 1 }],
      ["2025-W02", "Jan 6", { Traffic: 5, Unknown: 2 }],
    ]);
  });

  it("skips unselected types' points but keeps them in the type list", () => {
    const data = filingsChartData([p("2025-01-02", 1, "Civil"), p("2025-01-02", 2, "Criminal"), p("2025-01-03", 4, "Traffic")], "day", true, [
      "Criminal",
      "Traffic",
    ]);
    expect(data.types).toEqual(["Civil", "Criminal", "Traffic"]);
    expect(data.rows.map((row) => row.values)).toEqual([{ Criminal: 2 }, { Traffic: 4 }]);
    expect(drawnSeries(data, true, ["Criminal", "Traffic"])).toEqual(["Criminal", "Traffic"]);
    expect(drawnSeries(data, true, [])).toEqual(["Civil", "Criminal", "Traffic"]);
  });
});

describe("part weeks", () => {
  it("marks the weeks that reach past either end of the range, and no other", () => {
    const row = (date: string) => ({ date, label: bucketLabel(date, "week"), values: { Total: 1 } });
    // 2026-W05 runs Jan 26 - Feb 1, W06 Feb 2 - 8, W09 Feb 23 - Mar 1.
    const rows = ["2026-W05", "2026-W06", "2026-W09"].map(row);
    expect(markPartWeeks(rows, "2026-02-01", "2026-02-28").map((r) => r.label)).toEqual([
      "Jan 26 (part week)",
      "Feb 2",
      "Feb 23 (part week)",
    ]);
    expect(markPartWeeks(rows, "2026-01-26", "2026-03-01").map((r) => r.label)).toEqual(["Jan 26", "Feb 2", "Feb 23"]);
    expect(markPartWeeks(rows, null, null).map((r) => r.label)).toEqual(["Jan 26", "Feb 2", "Feb 23"]);
  });
});

describe("county shapes", () => {
  it("are the 67 counties in their order, inside the map's bounds, with the telling rows", () => {
    expect(COUNTY_SHAPES).toHaveLength(67);
    expect(new Set(COUNTY_SHAPES.map((c) => c.name)).size).toBe(67);
    expect(COUNTY_SHAPES.slice(0, 3).map((c) => c.name)).toEqual(["Erie", "Crawford", "Warren"]);
    expect(COUNTY_SHAPES.at(-1)!.name).toBe("Greene");
    const path = (name: string) => COUNTY_SHAPES.find((c) => c.name === name)!.path;
    expect(path("Erie")).toBe("M40,10 L120,10 L120,50 L40,50 Z");
    expect(path("Crawford")).toBe("M120,10 L180,10 L180,60 L120,60 L120,50 Z");
    expect(path("Pike")).toBe("M660,10 L700,30 L700,120 L660,100 Z");
    expect(path("Mifflin")).toBe("M380,160 L420,160 L430,195 L380,195 Z");
    expect(path("Philadelphia")).toBe("M680,270 L720,270 L720,310 L680,310 Z");
    expect(path("Greene")).toBe("M40,280 L90,280 L90,340 L40,340 Z");
    for (const { name, path: d } of COUNTY_SHAPES) {
      for (const [, x, y] of d.matchAll(/(\d+),(\d+)/g)) {
        expect(Number(x), name).toBeGreaterThanOrEqual(40);
        expect(Number(x), name).toBeLessThanOrEqual(720);
        expect(Number(y), name).toBeGreaterThanOrEqual(10);
        expect(Number(y), name).toBeLessThanOrEqual(340);
      }
    }
  });

  it("tile the map without gaps or overlaps: a gap shows the page through it", () => {
    const polygons = COUNTY_SHAPES.map(({ name, path: d }) => ({
      name,
      corners: [...d.matchAll(/(\d+),(\d+)/g)].map(([, x, y]) => [Number(x), Number(y)] as const),
    }));
    const inside = (corners: readonly (readonly [number, number])[], x: number, y: number) => {
      let crossed = false;
      corners.forEach(([x1, y1], i) => {
        const [x2, y2] = corners[(i + 1) % corners.length];
        if (y1 > y !== y2 > y && x < x1 + ((y - y1) * (x2 - x1)) / (y2 - y1)) crossed = !crossed;
      });
      return crossed;
    };
    // Each unit of the map's bounds, by its middle: the counties over it. An uncovered unit with
    // counties both above and below it, or both left and right of it, is a gap in the map (a
    // hole, or a notch into its outline).
    const [left, top, width, height] = [40, 10, 680, 330];
    const covered: boolean[][] = [];
    const overlaps = new Set<string>();
    for (let y = 0; y < height; y++) {
      covered.push([]);
      for (let x = 0; x < width; x++) {
        const over = polygons.filter((p) => inside(p.corners, left + x + 0.5, top + y + 0.5)).map((p) => p.name);
        if (over.length > 1) overlaps.add(over.join(" / "));
        covered[y].push(over.length > 0);
      }
    }
    const gaps: string[] = [];
    covered.forEach((row, y) =>
      row.forEach((c, x) => {
        const column = covered.map((r) => r[x]);
        const between = (line: boolean[], at: number) => line.slice(0, at).includes(true) && line.slice(at + 1).includes(true);
        if (!c && (between(row, x) || between(column, y))) gaps.push(`${left + x},${top + y}`);
      }),
    );
    expect(gaps.slice(0, 5)).toEqual([]);
    expect([...overlaps]).toEqual([]);
  });
});
