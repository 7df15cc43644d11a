// A text field for whole numbers between a minus and a plus button. When unlimited is allowed,
// an empty value (or "∞") means unlimited: the field then shows only its placeholder, a third
// button sets it, and the buttons count from 0. The value travels as a number or a text.

import { Infinity as InfinityIcon, Minus, Plus } from "lucide-react";
import { cn } from "../lib/cn";

export type NumberValue = number | string;

export interface NumberInputProps {
  id?: string;
  value: NumberValue;
  onChange: (value: NumberValue) => void;
  min?: number;
  max?: number;
  step?: number;
  allowNegative?: boolean;
  allowUnlimited?: boolean;
  unlimitedPlaceholder?: string;
  disabled?: boolean;
}

type Bounds = Pick<NumberInputProps, "min" | "max" | "allowNegative">;

/** Whether `value` stands for unlimited under these settings. */
export function isUnlimited(value: NumberValue, allowUnlimited: boolean): boolean {
  return allowUnlimited && (value === "" || value === "∞");
}

/** `n` within min and max, and not below 0 unless negatives are allowed. */
export function limitNumber(n: number, { min, max, allowNegative = false }: Bounds): number {
  let out = n;
  if (min !== undefined) out = Math.max(out, min);
  if (max !== undefined) out = Math.min(out, max);
  if (!allowNegative) out = Math.max(out, 0);
  return out;
}

function numberOf(value: NumberValue): number {
  const n = typeof value === "number" ? value : Number(value.trim());
  return Number.isFinite(n) ? n : 0;
}

/** What typing `text` makes of the value; undefined when the text is ignored. */
export function typedValue(text: string, settings: Bounds & { allowUnlimited?: boolean }): NumberValue | undefined {
  const trimmed = text.trim();
  if (trimmed === "" || trimmed === "∞") return settings.allowUnlimited ? "" : 0;
  if (trimmed === "-") return undefined;
  const n = Number(trimmed);
  if (!Number.isFinite(n)) return undefined;
  return limitNumber(n, settings);
}

/** The value after the minus button. */
export function decremented(value: NumberValue, props: Bounds & { step?: number; allowUnlimited?: boolean }): NumberValue {
  const { step = 1, allowUnlimited = false, min } = props;
  const next = numberOf(value) - step;
  if (allowUnlimited && next < (min ?? 0)) return "";
  return limitNumber(next, props);
}

/** The value after the plus button. */
export function incremented(value: NumberValue, props: Bounds & { step?: number; allowUnlimited?: boolean }): NumberValue {
  const { step = 1, allowUnlimited = false, min } = props;
  if (isUnlimited(value, allowUnlimited)) return min ?? 1;
  return limitNumber(numberOf(value) + step, props);
}

const SIDE_BUTTON =
  "flex h-9 w-9 shrink-0 items-center justify-center border border-input bg-background text-muted-foreground hover:bg-accent hover:text-foreground disabled:pointer-events-none disabled:opacity-50";

export function NumberInput({
  id,
  value,
  onChange,
  min,
  max,
  step = 1,
  allowNegative = false,
  allowUnlimited = false,
  unlimitedPlaceholder = "∞ (unlimited)",
  disabled = false,
}: NumberInputProps) {
  const settings = { min, max, step, allowNegative, allowUnlimited };
  const unlimited = isUnlimited(value, allowUnlimited);
  const current = unlimited ? 0 : numberOf(value);
  const minusDisabled = disabled || unlimited || (min !== undefined && !allowUnlimited && current <= min);
  const plusDisabled = disabled || (max !== undefined && !unlimited && current >= max);

  return (
    <div className="flex items-stretch">
      <button
        type="button"
        aria-label="Decrease"
        className={cn(SIDE_BUTTON, "rounded-l-lg")}
        disabled={minusDisabled}
        onClick={() => onChange(decremented(value, settings))}
      >
        <Minus className="h-4 w-4" aria-hidden />
      </button>
      <input
        id={id}
        type="text"
        inputMode="numeric"
        className="h-9 w-full min-w-0 border-y border-input bg-background px-3 text-center text-sm text-foreground tabular-nums placeholder:text-muted-foreground focus:ring-2 focus:ring-ring focus:outline-none disabled:opacity-50"
        placeholder={allowUnlimited ? unlimitedPlaceholder : undefined}
        disabled={disabled}
        value={unlimited ? "" : String(value)}
        onChange={(event) => {
          const next = typedValue(event.target.value, settings);
          if (next !== undefined) onChange(next);
        }}
        onBlur={() => {
          if (!unlimited && value !== "") onChange(limitNumber(current, settings));
        }}
      />
      {allowUnlimited && (
        <button
          type="button"
          title="Set to unlimited"
          aria-label="Set to unlimited"
          aria-pressed={unlimited}
          className={cn(
            SIDE_BUTTON,
            "border-l-0",
            unlimited && "border-primary bg-primary text-primary-foreground hover:bg-primary/90 hover:text-primary-foreground",
          )}
          disabled={disabled}
          onClick={() => onChange("")}
        >
          <InfinityIcon className="h-4 w-4" aria-hidden />
        </button>
      )}
      <button
        type="button"
        aria-label="Increase"
        className={cn(SIDE_BUTTON, "rounded-r-lg", allowUnlimited && "border-l-0")}
        disabled={plusDisabled}
        onClick={() => onChange(incremented(value, settings))}
      >
        <Plus className="h-4 w-4" aria-hidden />
      </button>
    </div>
  );
}
