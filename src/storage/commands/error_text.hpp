// The texts the storage commands answer for a storage error, and the short byte counts
// they show. Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "storage/providers/storage_error.hpp"

namespace storage_commands {

// The interface's text of an error: as its display text, except "File not found: " for
// NotFound, "Storage error: " for ApiError, and for QuotaExceeded "Storage quota exceeded.
// Using <used> of <max>, cannot upload <requested> more." with the counts in format_bytes.
std::string storage_error_to_string(const storage::providers::StorageError& error);

// "1.5 MB" style in powers of 1024 with one decimal (ties to the even digit) from 1 KB up to
// GB; below 1024, negative counts included, the whole number and " B".
std::string format_bytes(std::int64_t bytes);

}  // namespace storage_commands
