import { render, screen } from "@testing-library/react";
import { Suspense } from "react";
import { describe, expect, it, vi } from "vitest";
import { lazyNamed } from "../../src/app/lazyNamed";

const Greeting = ({ name }: { name: string }) => <p>Hello {name}</p>;

function show(node: React.ReactNode) {
  return render(<Suspense fallback={<p>Loading page</p>}>{node}</Suspense>);
}

describe("lazyNamed", () => {
  it("shows the fallback until the module has loaded, then the named component with its props", async () => {
    const load = vi.fn(async () => ({ Greeting, Other: () => <p>other</p> }));
    const Lazy = lazyNamed(load, "Greeting");
    expect(load).not.toHaveBeenCalled();

    const view = show(<Lazy name="Maria" />);
    expect(screen.getByText("Loading page")).toBeInTheDocument();
    expect(await screen.findByText("Hello Maria")).toBeInTheDocument();
    view.rerender(
      <Suspense fallback={<p>Loading page</p>}>
        <Lazy name="Ana" />
      </Suspense>,
    );
    expect(screen.getByText("Hello Ana")).toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(1);
  });

  it("renders at once, without the fallback, once preloaded", async () => {
    const load = vi.fn(async () => ({ Greeting }));
    const Lazy = lazyNamed(load, "Greeting");
    await Promise.all([Lazy.preload(), Lazy.preload()]);

    show(<Lazy name="Maria" />);
    expect(screen.getByText("Hello Maria")).toBeInTheDocument();
    expect(screen.queryByText("Loading page")).toBeNull();
    expect(load).toHaveBeenCalledTimes(1);
  });

  it("tries a failed load again", async () => {
    const load = vi
      .fn<() => Promise<{ Greeting: typeof Greeting }>>()
      .mockRejectedValueOnce(new Error("chunk missing"))
      .mockResolvedValue({ Greeting });
    const Lazy = lazyNamed(load, "Greeting");
    await expect(Lazy.preload()).rejects.toThrow("chunk missing");
    await Lazy.preload();

    show(<Lazy name="Maria" />);
    expect(screen.getByText("Hello Maria")).toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(2);
  });
});
