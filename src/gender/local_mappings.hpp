// The one write of a name mapping into the local file, shared by the prediction store and
// the synchronisation. Runs on the caller's connection (and its transaction, if any).
#pragma once

#include <cstdint>
#include <string>

#include "gender/sqlite_pool.hpp"

namespace gender {

// Inserts the mapping, replacing a row of the same name and country. Throws SQLite::Exception.
inline void replace_mapping(SqliteConnection& c, const std::string& name, const std::string& gender,
                            std::int64_t country_id) {
  auto& insert = c.statement("INSERT OR REPLACE INTO gender_mappings (name, gender, country_id) VALUES ($1, $2, $3)");
  insert.bind(1, name);
  insert.bind(2, gender);
  insert.bind(3, country_id);
  insert.exec();
}

}  // namespace gender
