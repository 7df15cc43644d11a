// How the Settings tabs write roles.

/** A role with its first letter in upper case ("admin" gives "Admin"). */
export function capitalized(text: string): string {
  return text.charAt(0).toUpperCase() + text.slice(1);
}
