// The SQL texts compiled into the program that shape the application database: the schema
// script, the seed of the standard plans and the migration. Constants; safe anywhere.
#pragma once

#include <string_view>

namespace db::scripts {

// Creates every table and index when absent; run statement by statement at every start.
extern const std::string_view kSchema;

// Writes the five standard plans; run as one statement when the plan table is empty.
extern const std::string_view kSeedPlans;

}  // namespace db::scripts
