import { fireEvent, render, screen } from "@testing-library/react";
import { useRef } from "react";
import { describe, expect, it, vi } from "vitest";
import { useDismiss } from "../../src/components/useDismiss";

function Layer({ onClose }: { onClose: () => void }) {
  const anchor = useRef<HTMLButtonElement>(null);
  const layer = useDismiss<HTMLDivElement>(anchor, onClose);
  return (
    <div>
      <button ref={anchor} type="button">
        <span>opener</span>
      </button>
      <div ref={layer}>
        <span>inside</span>
      </div>
      <p>elsewhere</p>
    </div>
  );
}

describe("useDismiss", () => {
  it("ignores presses on the layer and its opener, closes on one elsewhere and on Escape only", () => {
    const onClose = vi.fn();
    render(<Layer onClose={onClose} />);

    fireEvent.mouseDown(screen.getByText("inside"));
    fireEvent.mouseDown(screen.getByText("opener"));
    fireEvent.keyDown(document, { key: "Enter" });
    expect(onClose).not.toHaveBeenCalled();

    fireEvent.mouseDown(screen.getByText("elsewhere"));
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.keyDown(screen.getByText("inside"), { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("stops listening once the layer is gone", () => {
    const onClose = vi.fn();
    const { unmount } = render(<Layer onClose={onClose} />);
    unmount();
    fireEvent.mouseDown(document.body);
    fireEvent.keyDown(document, { key: "Escape" });
    expect(onClose).not.toHaveBeenCalled();
  });
});
