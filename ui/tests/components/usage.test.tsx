import { render, screen } from "@testing-library/react";
import { Calendar } from "lucide-react";
import { describe, expect, it } from "vitest";
import { QuotaCard } from "../../src/components/usage/QuotaCard";
import { StatCard } from "../../src/components/usage/StatCard";
import { UsageRow } from "../../src/components/usage/UsageRow";
import { formatBytes } from "../../src/lib/format";

const bar = () => screen.queryByTestId("usage-bar-fill");

describe("UsageRow", () => {
  it.each([
    // used, limit, text, text colour, bar width, bar colour
    [0, 100, "0 / 100", "text-foreground", "0%", "bg-primary"],
    [79, 100, "79 / 100", "text-foreground", "79%", "bg-primary"],
    [80, 100, "80 / 100", "text-amber-600", "80%", "bg-amber-500"],
    [99, 100, "99 / 100", "text-amber-600", "99%", "bg-amber-500"],
    [100, 100, "100 / 100", "text-red-600", "100%", "bg-red-500"],
    [150, 100, "150 / 100", "text-red-600", "100%", "bg-red-500"],
    [1500, 2000, "1,500 / 2,000", "text-foreground", "75%", "bg-primary"],
  ])("%s of %s reads %j", (used, limit, text, textClass, width, barClass) => {
    render(<UsageRow label="Daily Claims" used={used} limit={limit} />);
    expect(screen.getByText("Daily Claims")).toBeInTheDocument();
    expect(screen.getByText(text)).toHaveClass(textClass);
    expect(bar()).toHaveStyle({ width });
    expect(bar()).toHaveClass(barClass);
  });

  it.each([
    [undefined, "Not available", "text-muted-foreground"],
    [null, "12 / Unlimited", undefined],
    [0, "Upgrade to access", "text-primary"],
  ])("limit %j reads %j without a bar", (limit, text, textClass) => {
    render(<UsageRow label="Enrichments" used={12} limit={limit} />);
    const shown = screen.getByText(text);
    if (textClass) expect(shown).toHaveClass(textClass);
    expect(bar()).toBeNull();
  });

  it("writes both numbers with the format given", () => {
    render(<UsageRow label="Used" used={1_048_576} limit={10_485_760} format={formatBytes} />);
    expect(screen.getByText("1.0 MB / 10.0 MB")).toBeInTheDocument();
    expect(bar()).toHaveStyle({ width: "10%" });
  });
});

describe("QuotaCard", () => {
  it.each([
    [10, 100, "text-muted-foreground", "bg-green-500", "10%"],
    [80, 100, "text-amber-600", "bg-amber-500", "80%"],
    [120, 100, "text-red-600", "bg-red-500", "100%"],
  ])("%s of %s", (used, limit, textClass, barClass, width) => {
    render(<QuotaCard title="Daily Claims" used={used} limit={limit} icon={Calendar} color="green" />);
    expect(screen.getByTestId("quota-usage")).toHaveTextContent(`${used} / ${limit}`);
    expect(screen.getByTestId("quota-usage")).toHaveClass(textClass);
    expect(bar()).toHaveClass(barClass);
    expect(bar()).toHaveStyle({ width });
    expect(screen.getByText("Daily Claims")).toBeInTheDocument();
  });

  it("groups the value and keeps the limit in plain digits", () => {
    render(<QuotaCard title="Monthly" used={1234} limit={5000} icon={Calendar} color="purple" />);
    expect(screen.getByText("1,234")).toBeInTheDocument();
    expect(screen.getByTestId("quota-usage")).toHaveTextContent("1234 / 5000");
  });

  it.each([null, undefined, 0])("limit %j shows the count only", (limit) => {
    render(<QuotaCard title="Exports Today" used={7} limit={limit} icon={Calendar} color="amber" />);
    expect(screen.getByText("7")).toBeInTheDocument();
    expect(screen.queryByTestId("quota-usage")).toBeNull();
    expect(bar()).toBeNull();
  });
});

describe("StatCard", () => {
  it("shows the value with thousands grouping above the title", () => {
    render(<StatCard title="Total Claimed" value={1234567} icon={Calendar} color="blue" />);
    expect(screen.getByText("1,234,567")).toBeInTheDocument();
    expect(screen.getByText("Total Claimed")).toHaveClass("text-muted-foreground");
  });
});
