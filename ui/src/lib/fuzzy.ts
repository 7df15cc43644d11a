// Loose matching for option lists: every character typed must appear in the option, in order,
// without regard to case ("algy" finds "Allegheny").

export function fuzzyMatch(query: string, text: string): boolean {
  const wanted = query.trim().toLowerCase();
  const haystack = text.toLowerCase();
  let at = 0;
  for (const char of wanted) {
    at = haystack.indexOf(char, at);
    if (at < 0) return false;
    at += 1;
  }
  return true;
}
