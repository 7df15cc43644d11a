// A drop-down of lead fields by their labels; a stored field the list does not know is shown by
// its id, so that editing keeps it visibly. The placeholder stands only while no field is chosen.

import { cn } from "../../../lib/cn";
import { RULE_FIELDS, type RuleField } from "./ruleCatalogue";

export function FieldSelect({
  id,
  label,
  value,
  onChange,
  fields = RULE_FIELDS,
  placeholder,
  className,
}: {
  id?: string;
  label?: string;
  value: string;
  onChange: (field: string) => void;
  fields?: readonly RuleField[];
  placeholder?: string;
  className?: string;
}) {
  const known = fields.some((field) => field.id === value);
  return (
    <select
      id={id}
      aria-label={label}
      className={cn("select h-9 px-3 text-sm", className)}
      value={value}
      onChange={(event) => onChange(event.target.value)}
    >
      {placeholder !== undefined && value === "" && (
        <option value="" disabled hidden>
          {placeholder}
        </option>
      )}
      {fields.map((field) => (
        <option key={field.id} value={field.id}>
          {field.label}
        </option>
      ))}
      {!known && value !== "" && <option value={value}>{value}</option>}
    </select>
  );
}
