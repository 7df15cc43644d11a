// The error of every cloud-storage operation: a kind with its detail (or, for a refused
// upload, the three byte counts) and its display text. A plain value; safe anywhere.
#pragma once

#include <cstdint>
#include <string>

namespace storage::providers {

struct StorageError {
  enum class Kind { ConfigError, NotFound, PermissionDenied, QuotaExceeded, ApiError, InvalidPath, CannotDeleteDefault };

  Kind kind = Kind::ApiError;
  std::string detail;  // empty for QuotaExceeded
  std::int64_t used = 0, max = 0, requested = 0;  // QuotaExceeded only

  static StorageError config(std::string detail) { return {Kind::ConfigError, std::move(detail)}; }
  static StorageError not_found(std::string detail) { return {Kind::NotFound, std::move(detail)}; }
  static StorageError permission_denied(std::string detail) { return {Kind::PermissionDenied, std::move(detail)}; }
  static StorageError quota_exceeded(std::int64_t used, std::int64_t max, std::int64_t requested) {
    return {Kind::QuotaExceeded, {}, used, max, requested};
  }
  static StorageError api(std::string detail) { return {Kind::ApiError, std::move(detail)}; }
  static StorageError invalid_path(std::string detail) { return {Kind::InvalidPath, std::move(detail)}; }
  static StorageError cannot_delete_default(std::string detail) {
    return {Kind::CannotDeleteDefault, std::move(detail)};
  }

  // "Configuration error: " and the detail, "Not found: ", "Permission denied: ",
  // "Quota exceeded: used U of M bytes, requested R", "API error: ", "Invalid path: ",
  // "Cannot delete default folder: ".
  std::string to_string() const;
  // The kind's name and its payload, for diagnostics: ApiError("...") or
  // QuotaExceeded { used: U, max: M, requested: R }.
  std::string debug_string() const;
};

}  // namespace storage::providers
