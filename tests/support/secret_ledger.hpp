// The ledger of the secrets a test run makes (database passwords and the like), which
// scripts/scan-secrets.sh looks for in every log of the run afterwards. The ledger is the file
// that ZZ_TEST_SECRETS_FILE names; without it nothing is recorded. Safe from any thread.
#pragma once

#include <string_view>

namespace testing_support {

// Appends "kind<TAB>secret" to the ledger. `kind` says what it is ("database password").
void record_test_secret(std::string_view kind, std::string_view secret);

}  // namespace testing_support
