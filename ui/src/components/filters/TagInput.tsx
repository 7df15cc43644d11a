// Keywords typed one by one: Enter, comma or Tab adds the text as a chip, Backspace in the
// empty field removes the last chip, and leaving the field adds what is still typed.

import { useId, useState, type KeyboardEvent } from "react";
import { X } from "lucide-react";
import { Badge } from "../Badge";
import { FilterLabel } from "./FilterLabel";

export function TagInput({
  label,
  tags,
  onChange,
  placeholder,
  help,
}: {
  label: string;
  tags: readonly string[];
  onChange: (tags: string[]) => void;
  placeholder?: string;
  help?: string;
}) {
  const inputId = useId();
  const [text, setText] = useState("");

  /** Adds the trimmed text unless it is blank or already there; says whether it took it. */
  const commit = (): boolean => {
    const tag = text.trim();
    if (!tag) return false;
    if (!tags.includes(tag)) onChange([...tags, tag]);
    setText("");
    return true;
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter" || event.key === ",") {
      event.preventDefault();
      commit();
    } else if (event.key === "Tab") {
      if (commit()) event.preventDefault();
    } else if (event.key === "Backspace" && text === "" && tags.length > 0) {
      onChange(tags.slice(0, -1));
    }
  };

  return (
    <div>
      <label htmlFor={inputId}>
        <FilterLabel>{label}</FilterLabel>
      </label>
      <div className="input flex min-h-10 flex-wrap items-center gap-1 py-1.5">
        {tags.map((tag) => (
          <Badge key={tag} variant="secondary" className="gap-1">
            {tag}
            <button
              type="button"
              aria-label={`Remove ${tag}`}
              onClick={() => onChange(tags.filter((item) => item !== tag))}
              className="rounded-full hover:text-foreground"
            >
              <X className="h-3 w-3" aria-hidden />
            </button>
          </Badge>
        ))}
        <input
          id={inputId}
          className="min-w-20 flex-1 bg-transparent text-sm outline-none placeholder:text-muted-foreground"
          placeholder={tags.length === 0 ? placeholder : undefined}
          value={text}
          onChange={(event) => setText(event.target.value)}
          onKeyDown={onKeyDown}
          onBlur={commit}
        />
      </div>
      {help && <p className="mt-1 text-xs text-muted-foreground">{help}</p>}
    </div>
  );
}
