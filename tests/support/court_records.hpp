// Synthetic court records for tests: the leads that scripts/court-records/generate.sql makes.
// Uses the database's owner connection; one test thread at a time per database.
#pragma once

#include "support/test_database.hpp"

namespace testing_support {

// Fills the empty court-record tables of `database` (made with Contents::CourtRecords) with
// `leads` generated leads and their people, charges, hearings and docket entries. Throws
// std::runtime_error with the server's message when the script fails.
void generate_court_records(TestDatabase& database, int leads);

}  // namespace testing_support
