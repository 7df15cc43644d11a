// Storage paths: the checks that keep a path inside its folder, the trimmed form the rules
// judge, and the object key and name of a path. Pure functions; safe from any thread.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "storage/providers/storage_error.hpp"

namespace storage {

// Refuses, with InvalidPath, a path (or a new name) that has a "." or ".." segment, a
// backslash, or a control character (NUL included): such a path could name something
// outside the folder it seems to be in once a service or a library normalises it.
// Every operation runs this before its access check and before any request.
std::expected<void, providers::StorageError> check_path(std::string_view path);

// The path without any "/" at its start or its end.
std::string_view trim_slashes(std::string_view path);

// `base_path` alone for an empty path or one of "/" only; otherwise `base_path`, "/" and the
// path without its leading "/" (trailing "/" and everything else kept as it is).
std::string object_key(std::string_view base_path, std::string_view path);

// The last segment after trailing "/" are removed; empty for a text of "/" only.
std::string_view extract_name(std::string_view key);

}  // namespace storage
