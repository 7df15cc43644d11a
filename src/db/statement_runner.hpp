// Runs a constant SQL script statement by statement, reporting failures as notices and
// going on. The script holds `;` only at statement ends and comments only on lines of
// their own starting with "--". Safe from any thread; statements run one after another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/pg_pool.hpp"

namespace db {

// The statements of `script` in order: split at every `;`, each piece's lines trimmed,
// blank and "--" lines dropped, the rest joined with line feeds; empty pieces left out.
std::vector<std::string> split_statements(std::string_view script);

// Whether a failed statement's error means the change is already there.
bool is_already_applied(std::string_view error);

// Executes each statement on the pool. A failure whose text holds "already exists" or
// "duplicate" (any case) is dropped; any other is written to standard error as
// "<label><error>\nStatement: <statement>\n". Gives the number of statements that failed
// with a notice.
int run_statements(PgPool& pool, std::string_view script, std::string_view label);

// Writes "<label><error>\nStatement: <statement>\n" to standard error.
void print_notice(std::string_view label, std::string_view error, std::string_view statement);

}  // namespace db
