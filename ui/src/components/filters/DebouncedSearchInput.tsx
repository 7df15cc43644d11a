// A text field that keeps its own text and reports it once typing has rested for 400 ms, when
// it differs from the value it was given. A new value from outside replaces the text; the
// value coming back from its own report does not, since typing may have gone on meanwhile.

import { useEffect, useRef, useState, type ReactNode } from "react";
import { cn } from "../../lib/cn";

export const SEARCH_DEBOUNCE_MS = 400;

export function DebouncedSearchInput({
  value,
  onChange,
  placeholder,
  label,
  icon,
  className,
}: {
  value: string;
  onChange: (text: string) => void;
  placeholder?: string;
  label?: string;
  icon?: ReactNode;
  className?: string;
}) {
  const [text, setText] = useState(value);
  const reported = useRef<string | null>(null);

  useEffect(() => {
    if (value !== reported.current) setText(value);
    reported.current = null;
  }, [value]);

  useEffect(() => {
    if (text === value) return;
    const timer = setTimeout(() => {
      reported.current = text;
      onChange(text);
    }, SEARCH_DEBOUNCE_MS);
    return () => clearTimeout(timer);
    // Only typing restarts the wait; a new `value` or handler alone does not.
  }, [text]);

  return (
    <div className={cn("relative", className)}>
      {icon && (
        <span className="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-muted-foreground">
          {icon}
        </span>
      )}
      <input
        type="text"
        aria-label={label}
        className={cn("input", icon ? "pl-9" : undefined)}
        placeholder={placeholder}
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
    </div>
  );
}
