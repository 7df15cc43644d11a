import { describe, expect, it, vi } from "vitest";
import type * as FormatModule from "../../src/lib/format";

// The date formats pick up the machine's time zone when the module loads.
async function formatIn(zone: string): Promise<typeof FormatModule> {
  process.env.TZ = zone;
  vi.resetModules();
  return import("../../src/lib/format");
}

describe("formatBytes", () => {
  it.each([
    [undefined, "0 B"],
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1536, "1.5 KB"],
    [1_048_575, "1024.0 KB"],
    [1_048_576, "1.0 MB"],
    [5_347_737, "5.1 MB"],
    [1_073_741_824, "1.0 GB"],
    [3_221_225_472, "3.0 GB"],
  ])("%s gives %s", async (bytes, expected) => {
    const { formatBytes } = await formatIn("UTC");
    expect(formatBytes(bytes)).toBe(expected);
  });
});

describe("dates in two time zones", () => {
  const zones = ["America/Los_Angeles", "Asia/Tokyo"] as const;

  it.each([
    ["2026-01-05", "Jan 5, 2026", "Jan 5, 2026"],
    ["2026-12-31", "Dec 31, 2026", "Dec 31, 2026"],
    ["2026-01-05T23:30:00Z", "Jan 5, 2026", "Jan 6, 2026"],
    ["", "-", "-"],
    [undefined, "-", "-"],
    [null, "-", "-"],
    ["not a date", "not a date", "not a date"],
  ])("formatDate(%j)", async (text, inLosAngeles, inTokyo) => {
    for (const [zone, expected] of [
      [zones[0], inLosAngeles],
      [zones[1], inTokyo],
    ]) {
      const { formatDate } = await formatIn(zone);
      expect(formatDate(text), zone).toBe(expected);
    }
  });

  it.each([
    ["2026-01-05T23:07:00Z", "Jan 5, 2026, 3:07 PM", "Jan 6, 2026, 8:07 AM"],
    ["2026-07-01T00:00:00+00:00", "Jun 30, 2026, 5:00 PM", "Jul 1, 2026, 9:00 AM"],
    ["", "-", "-"],
    ["garbage", "garbage", "garbage"],
  ])("formatDateTime(%j)", async (text, inLosAngeles, inTokyo) => {
    for (const [zone, expected] of [
      [zones[0], inLosAngeles],
      [zones[1], inTokyo],
    ]) {
      const { formatDateTime } = await formatIn(zone);
      expect(formatDateTime(text), zone).toBe(expected);
    }
  });
});

describe("formatCurrency", () => {
  it.each([
    [1234.5, "$1,234.50"],
    [0, "$0.00"],
    [0.005, "$0.01"],
    [-12, "-$12.00"],
    [1_000_000, "$1,000,000.00"],
    [null, "-"],
    [undefined, "-"],
  ])("%s gives %s", async (amount, expected) => {
    const { formatCurrency } = await formatIn("UTC");
    expect(formatCurrency(amount)).toBe(expected);
  });
});

describe("formatPersonName", () => {
  it.each([
    [["John", "Q", "Public"], "John Q Public"],
    [["John", "", "Public"], "John Public"],
    [["John", null, undefined], "John"],
    [["", ""], "-"],
    [[null, undefined, ""], "-"],
    [["  ", "Doe"], "Doe"],
  ])("%j gives %s", async (parts, expected) => {
    const { formatPersonName } = await formatIn("UTC");
    expect(formatPersonName(...parts)).toBe(expected);
  });
});

describe("countOf", () => {
  it.each([
    [0, "0 leads"],
    [1, "1 lead"],
    [2, "2 leads"],
    [12345, "12,345 leads"],
  ])("%d gives %s", async (count, expected) => {
    const { countOf } = await formatIn("UTC");
    expect(countOf(count, "lead")).toBe(expected);
  });
});

describe("badge variants and grade colours", () => {
  it.each([
    ["Active", "active"],
    ["CLOSED", "closed"],
    ["inactive", "inactive"],
    ["Pending", "secondary"],
    ["constructor", "secondary"],
    [null, "secondary"],
  ])("caseStatusVariant(%j) is %s", async (status, expected) => {
    const { caseStatusVariant } = await formatIn("UTC");
    expect(caseStatusVariant(status)).toBe(expected);
  });

  it.each([
    ["Criminal", "criminal"],
    ["civil", "civil"],
    ["Traffic", "traffic"],
    ["Non-Traffic", "non-traffic"],
    ["Landlord Tenant", "landlord-tenant"],
    ["Landlord/Tenant", "landlord-tenant"],
    ["landlord / tenant", "landlord-tenant"],
    ["Landlord", "secondary"],
    [undefined, "secondary"],
  ])("caseTypeVariant(%j) is %s", async (caseType, expected) => {
    const { caseTypeVariant } = await formatIn("UTC");
    expect(caseTypeVariant(caseType)).toBe(expected);
  });

  it.each([
    ["F3", "bg-red-100 text-red-800"],
    ["m1", "bg-orange-100 text-orange-800"],
    ["S", "bg-yellow-100 text-yellow-800"],
    ["IC", "bg-muted text-muted-foreground"],
    ["", "bg-muted text-muted-foreground"],
    [null, "bg-muted text-muted-foreground"],
  ])("chargeGradeClass(%j)", async (grade, expected) => {
    const { chargeGradeClass } = await formatIn("UTC");
    expect(chargeGradeClass(grade)).toBe(expected);
  });
});
