// A masked text field with a show/hide button. A stored secret never comes back from the native
// side, so the field only ever shows what the user typed; `stored` says whether one is kept.

import { Eye, EyeOff } from "lucide-react";
import { useState, type ReactNode } from "react";

export function SecretInput({
  id,
  value,
  placeholder,
  onChange,
  stored,
  extra,
}: {
  id: string;
  value: string;
  placeholder: string;
  onChange: (value: string) => void;
  /** Whether a secret is stored; undefined when that is not known. */
  stored?: boolean;
  /** Buttons after the show/hide button. */
  extra?: ReactNode;
}) {
  const [shown, setShown] = useState(false);
  return (
    <div className="space-y-1">
      <div className="flex gap-2">
        <div className="relative flex-1">
          <input
            id={id}
            type={shown ? "text" : "password"}
            className="input pr-10"
            autoComplete="off"
            spellCheck={false}
            placeholder={placeholder}
            value={value}
            onChange={(event) => onChange(event.target.value)}
          />
          <button
            type="button"
            aria-label={shown ? "Hide" : "Show"}
            onClick={() => setShown(!shown)}
            className="absolute inset-y-0 right-0 flex w-9 items-center justify-center text-muted-foreground hover:text-foreground"
          >
            {shown ? <EyeOff className="h-4 w-4" aria-hidden /> : <Eye className="h-4 w-4" aria-hidden />}
          </button>
        </div>
        {extra}
      </div>
      {stored !== undefined && (
        <p data-testid="secret-state" className="text-xs text-muted-foreground">
          {stored ? "Set: leave empty to keep the stored one" : "Not set"}
        </p>
      )}
    </div>
  );
}
