// The failure of a PostgreSQL client operation: the client's or the server's message, one
// line, with nothing of the connection URL in it. A plain value; safe to copy anywhere.
#pragma once

#include <string>

namespace db {

struct PgError {
  std::string message;
  std::string sqlstate;  // the server's five-character code; empty for the client's own failures
};

}  // namespace db
