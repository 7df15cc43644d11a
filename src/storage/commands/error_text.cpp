/*
 * Turns storage errors into the commands' messages, with KB, MB or GB byte counts for quota
 * errors, and falls back to the error's own text for other kinds.
 */
#include "storage/commands/error_text.hpp"

#include <fmt/format.h>

#include <array>

namespace storage_commands {

using storage::providers::StorageError;

std::string storage_error_to_string(const StorageError& error) {
  switch (error.kind) {
    case StorageError::Kind::NotFound: return "File not found: " + error.detail;
    case StorageError::Kind::ApiError: return "Storage error: " + error.detail;
    case StorageError::Kind::QuotaExceeded:
      return fmt::format("Storage quota exceeded. Using {} of {}, cannot upload {} more.", format_bytes(error.used),
                         format_bytes(error.max), format_bytes(error.requested));
    default: return error.to_string();
  }
}

std::string format_bytes(std::int64_t bytes) {
  struct Unit {
    std::int64_t size;
    const char* name;
  };
  constexpr std::array<Unit, 3> kUnits{{{1073741824, "GB"}, {1048576, "MB"}, {1024, "KB"}}};
  // Units are tried largest first: 1536 bytes fails GB and MB and gives "1.5 KB", and 1048576
  // gives "1.0 MB".
  for (const auto& unit : kUnits)
    if (bytes >= unit.size)
      return fmt::format("{:.1f} {}", static_cast<double>(bytes) / static_cast<double>(unit.size), unit.name);
  return fmt::format("{} B", bytes);
}

}  // namespace storage_commands
