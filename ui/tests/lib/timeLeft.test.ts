import { describe, expect, it } from "vitest";
import { secondsLeft, timeLeftText } from "../../src/lib/timeLeft";

describe("time left", () => {
  it.each([
    [null, null],
    [4, "A few seconds left"],
    [12, "About 10 seconds left"],
    [47, "About 45 seconds left"],
    [89, "About 1 minute left"],
    [240, "About 4 minutes left"],
    [3 * 3600 + 20 * 60, "About 3 h 20 min left"],
  ])("%j seconds read %j", (seconds, text) => {
    expect(timeLeftText(seconds)).toBe(text);
  });

  it("goes by the pace since the first sample and needs some progress and a second first", () => {
    expect(secondsLeft({ at: 0, done: 100 }, { at: 10_000, done: 600 }, 5100)).toBe(90);
    expect(secondsLeft({ at: 0, done: 100 }, { at: 10_000, done: 100 }, 5100)).toBeNull();
    expect(secondsLeft({ at: 0, done: 0 }, { at: 500, done: 10 }, 100)).toBeNull();
    expect(secondsLeft({ at: 0, done: 0 }, { at: 5000, done: 100 }, 100)).toBeNull();
  });
});
