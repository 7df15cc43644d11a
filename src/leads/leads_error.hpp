// A failure of the court-record database: what was being done, when that adds anything,
// and the client's own message as its cause. A plain value; safe to copy anywhere.
#pragma once

#include <string>

#include "db/pg_error.hpp"

namespace leads {

struct LeadsError {
  std::string context;  // e.g. "Failed to connect to PostgreSQL leads database"; may be empty
  std::string cause;

  // "<context>: <cause>", or the cause alone without a context.
  std::string text() const { return context.empty() ? cause : context + ": " + cause; }
};

// A failed query: the client's message alone, with no context.
inline LeadsError query_failure(const db::PgError& error) { return LeadsError{"", error.message}; }

}  // namespace leads
