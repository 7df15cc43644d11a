// Puts a session straight into the session store, for tests that call command bodies in
// process without signing in through a provider. Not thread-safe against a running sign-in.
#pragma once

#include <optional>
#include <string>

namespace test_support {

// The session of `subject` (the provider's user id), or none for std::nullopt.
void set_session_subject(std::optional<std::string> subject);

}  // namespace test_support
