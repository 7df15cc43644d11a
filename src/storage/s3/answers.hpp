// Reading the S3 API's XML answers: a ListObjectsV2 page and an error answer. Pure
// functions; safe from any thread (the XML parser is set up once, process-wide).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace storage::s3 {

struct ObjectEntry {
  std::optional<std::string> key;
  std::optional<std::int64_t> size;
  std::optional<std::string> last_modified;  // as modified_time_text() writes it
};

struct ListPage {
  std::vector<std::string> common_prefixes;
  std::vector<ObjectEntry> objects;
  std::optional<std::int64_t> key_count;
  bool is_truncated = false;
  std::optional<std::string> next_continuation_token;
};

struct ErrorAnswer {
  std::optional<std::string> code;
  std::optional<std::string> message;
};

// None when the text is no ListBucketResult document.
std::optional<ListPage> parse_list_page(std::string_view xml);
// None when the text is no Error document.
std::optional<ErrorAnswer> parse_error_answer(std::string_view xml);

// An ISO 8601 UTC time of the service ("2025-03-01T12:34:56.000Z") as RFC 3339 in UTC:
// seconds, then "." and the microseconds without trailing zeros when there are any, then
// "Z". None when the text is no such time.
std::optional<std::string> modified_time_text(std::string_view text);

}  // namespace storage::s3
