// A list of texts as one PostgreSQL array parameter, so that a statement over thousands of
// ids binds one value instead of one placeholder each. Pure function; safe from any thread.
#pragma once

#include <string>
#include <vector>

namespace db {

// The array literal of `values`: "{}" for none, else every value in double quotes with
// backslashes and double quotes escaped, "{"a","b\"c"}". Bind it untyped and cast it in
// the statement: `= ANY(CAST($2 AS TEXT[]))`.
std::string text_array_literal(const std::vector<std::string>& values);

}  // namespace db
