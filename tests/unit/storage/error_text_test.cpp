#include "storage/commands/error_text.hpp"

#include <gtest/gtest.h>

using storage::providers::StorageError;
using storage_commands::format_bytes;
using storage_commands::storage_error_to_string;

namespace {

TEST(FormatBytes, UnitsOf1024WithOneDecimalTiesToEven) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KB"},
      {1280, "1.2 KB"},  // 1.25: the tie goes to the even digit
      {1792, "1.8 KB"},  // 1.75
      {1048575, "1024.0 KB"},
      {1048576, "1.0 MB"},
      {1572864, "1.5 MB"},
      {104857600, "100.0 MB"},
      {2147483647, "2.0 GB"},
      {5368709120, "5.0 GB"},
      {1099511627776, "1024.0 GB"},  // no unit above GB
      {-5, "-5 B"},
      {-314572800, "-314572800 B"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(format_bytes(bytes), text) << bytes;
}

TEST(StorageErrorTexts, DisplayTextsAndInterfaceTexts) {
  struct Row {
    StorageError error;
    const char* display;
    const char* interface;
  };
  const Row rows[] = {
      {StorageError::config("Custom Spaces provider not yet implemented"),
       "Configuration error: Custom Spaces provider not yet implemented",
       "Configuration error: Custom Spaces provider not yet implemented"},
      {StorageError::not_found("docs/a.pdf"), "Not found: docs/a.pdf", "File not found: docs/a.pdf"},
      {StorageError::permission_denied("User does not have write permission for "),
       "Permission denied: User does not have write permission for ",
       "Permission denied: User does not have write permission for "},
      {StorageError::quota_exceeded(10, 100, 5), "Quota exceeded: used 10 of 100 bytes, requested 5",
       "Storage quota exceeded. Using 10 B of 100 B, cannot upload 5 B more."},
      {StorageError::quota_exceeded(104857600, 104857600, 1572864),
       "Quota exceeded: used 104857600 of 104857600 bytes, requested 1572864",
       "Storage quota exceeded. Using 100.0 MB of 100.0 MB, cannot upload 1.5 MB more."},
      {StorageError::api("service error"), "API error: service error", "Storage error: service error"},
      {StorageError::invalid_path("backslashes are not allowed"), "Invalid path: backslashes are not allowed",
       "Invalid path: backslashes are not allowed"},
      {StorageError::cannot_delete_default("exports"), "Cannot delete default folder: exports",
       "Cannot delete default folder: exports"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.error.to_string(), row.display);
    EXPECT_EQ(storage_error_to_string(row.error), row.interface);
  }
}

TEST(StorageErrorTexts, DiagnosticNamesTheKindAndPayload) {
  EXPECT_EQ(StorageError::quota_exceeded(10, 100, 5).debug_string(), "QuotaExceeded { used: 10, max: 100, requested: 5 }");
  EXPECT_EQ(StorageError::not_found("a \"b\"").debug_string(), R"(NotFound("a \"b\""))");
}

}  // namespace
