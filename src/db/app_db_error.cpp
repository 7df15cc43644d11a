/*
 * Formats an AppDbError: text() as a message for people, and debug() as the kind name with its
 * detail as a JSON string literal.
 */
#include "db/app_db_error.hpp"

#include "core/json.hpp"

namespace db {

std::string AppDbError::text() const {
  switch (kind_) {
    case Kind::Database: return "Database error: " + detail_;
    case Kind::NotFound: return "Record not found";
    case Kind::InvalidData: return "Invalid data: " + detail_;
  }
  // Reached only if kind_ holds no listed enumerator; the text is then empty.
  return {};
}

std::string AppDbError::debug() const {
  // The content as a quoted, escaped string literal.
  auto quoted = [this] { return core::to_text(core::Json(detail_)); };
  switch (kind_) {
    case Kind::Database: return "Database(" + quoted() + ")";
    case Kind::NotFound: return "NotFound";
    case Kind::InvalidData: return "InvalidData(" + quoted() + ")";
  }
  return {};
}

}  // namespace db
