// Connection options parsed from a PostgreSQL connection URL, and the scrubbing of client
// messages that could quote them. Immutable after parsing; safe to share between threads.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/pg_error.hpp"

namespace db {

class ConnectOptions {
 public:
  // Accepts postgres:// and postgresql:// URLs with the query parameters libpq knows
  // (sslmode=require and the like). The error never quotes the URL or any part of it.
  static std::expected<ConnectOptions, PgError> parse(std::string_view url);

  // Keyword/value pairs for libpq, in its option order; only options that are set.
  const std::vector<std::pair<std::string, std::string>>& values() const { return values_; }

  // `message` as one line with every quoted fragment and every password, user or host of
  // these options replaced by "***".
  std::string scrub(std::string_view message) const;

 private:
  std::vector<std::pair<std::string, std::string>> values_;
  std::vector<std::string> secrets_;
};

// One line of a client message: line breaks and tabs become single blanks, ends trimmed,
// and every double-quoted fragment reads "***" (libpq quotes hosts, users and URL pieces).
std::string scrub_quoted(std::string_view message);

}  // namespace db
