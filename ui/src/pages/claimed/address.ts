// Postal addresses as the claimed-lead detail shows them: the case of enriched streets and
// cities, and the two-line address text.

const CAPITAL_WORDS = new Set(["ne", "nw", "se", "sw", "po", "apt", "ste", "fl"]);
const ORDINAL = /^\d+(st|nd|rd|th)$/;

/** "123 ne 1st st apt 4" as "123 NE 1st St APT 4". */
export function addressCase(text: string | null | undefined): string {
  return (text ?? "")
    .toLowerCase()
    .split(" ")
    .filter((word) => word !== "")
    .map((word) => {
      if (CAPITAL_WORDS.has(word)) return word.toUpperCase();
      if (ORDINAL.test(word)) return word;
      return word.charAt(0).toUpperCase() + word.slice(1);
    })
    .join(" ");
}

export interface AddressParts {
  street?: string | null;
  city?: string | null;
  state?: string | null;
  zip?: string | null;
  zip4?: string | null;
}

/** The street line, then "{city}, {state}, {zip}" without the empty parts; "No address available" without any. */
export function formatAddress({ street, city, state, zip, zip4 }: AddressParts): string {
  if (!street && !city && !state && !zip) return "No address available";
  const postal = zip && zip4 ? `${zip}-${zip4}` : zip;
  const place = [city, state, postal].filter((part) => part).join(", ");
  return [street, place].filter((line) => line).join("\n");
}

/** An enriched address in address case, the state in capitals and the zip without its "-" part. */
export function enrichedAddress(parts: AddressParts): string {
  return formatAddress({
    street: addressCase(parts.street),
    city: addressCase(parts.city),
    state: parts.state?.toUpperCase(),
    zip: parts.zip?.split("-")[0],
  });
}
