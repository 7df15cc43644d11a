// The USPS mailer id as the tenant tab takes it: typing keeps digits only, at most nine, and
// saving accepts nothing, six or nine digits.

export const MAILER_ID_LENGTH_ERROR = "USPS Mailer ID must be 6 or 9 digits";
export const MAILER_ID_DIGITS_ERROR = "USPS Mailer ID must contain only digits";

/** What the field keeps of a typed value. */
export function mailerIdInput(typed: string): string {
  return typed.replace(/\D/g, "").slice(0, 9);
}

/** The refusal of a value about to be saved (trimmed first), or null when it may be saved. */
export function mailerIdError(value: string): string | null {
  const id = value.trim();
  if (id === "") return null;
  if (id.length !== 6 && id.length !== 9) return MAILER_ID_LENGTH_ERROR;
  if (!/^\d+$/.test(id)) return MAILER_ID_DIGITS_ERROR;
  return null;
}
