// Semantic-version precedence (major, minor, patch, then pre-release identifiers; build
// metadata is ignored), as the self-updater compares feed versions with the running one.
// Pure functions; safe from any thread.
#pragma once

#include <optional>
#include <string_view>

namespace shell {

// Negative, zero or positive as `a` orders before, with or after `b`; nullopt when either
// is not a semantic version.
std::optional<int> compare_versions(std::string_view a, std::string_view b);

}  // namespace shell
