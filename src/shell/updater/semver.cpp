/*
 * Compares two semantic versions by splitting each into release numbers and pre-release
 * identifiers, then ordering them part by part with numeric parts compared by value.
 */
#include "shell/updater/semver.hpp"

#include <cctype>
#include <vector>

#include "shell/app_context.hpp"

namespace shell {
namespace {

struct Parsed {
  std::vector<std::string_view> release;  // major, minor, patch
  std::vector<std::string_view> pre;      // empty: a normal version
};

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

Parsed parse(std::string_view version) {
  // Build metadata is cut off before the split, so "1.2.3-rc.1+b5" gives release 1, 2, 3 and
  // pre-release rc, 1.
  version = version.substr(0, version.find('+'));
  Parsed parsed;
  std::size_t dash = version.find('-');
  parsed.release = split(version.substr(0, dash), '.');
  if (dash != std::string_view::npos) parsed.pre = split(version.substr(dash + 1), '.');
  return parsed;
}

bool numeric(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Digits without leading zeros (the grammar forbids them) order by length first.
int compare_numbers(std::string_view a, std::string_view b) {
  // "10" against "9": the longer one is greater, giving 1 without comparing characters.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

int compare_identifiers(std::string_view a, std::string_view b) {
  bool na = numeric(a), nb = numeric(b);
  if (na && nb) return compare_numbers(a, b);
  // A numeric identifier orders before an alphanumeric one; two alphanumerics compare as bytes.
  if (na != nb) return na ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

}  // namespace

std::optional<int> compare_versions(std::string_view a, std::string_view b) {
  if (!is_semver(a) || !is_semver(b)) return std::nullopt;
  Parsed pa = parse(a), pb = parse(b);
  // Reads three release parts, which happens only after both versions passed is_semver.
  for (std::size_t i = 0; i < 3; ++i)
    if (int c = compare_numbers(pa.release[i], pb.release[i])) return c;
  // A pre-release orders before the normal version of the same numbers.
  if (pa.pre.empty() || pb.pre.empty()) return pa.pre.empty() == pb.pre.empty() ? 0 : pa.pre.empty() ? 1 : -1;
  for (std::size_t i = 0; i < pa.pre.size() && i < pb.pre.size(); ++i)
    if (int c = compare_identifiers(pa.pre[i], pb.pre[i])) return c;
  // With all shared identifiers equal, the longer list orders after, so "1.0.0-alpha" comes before
  // "1.0.0-alpha.1".
  return pa.pre.size() == pb.pre.size() ? 0 : pa.pre.size() < pb.pre.size() ? -1 : 1;
}

}  // namespace shell
