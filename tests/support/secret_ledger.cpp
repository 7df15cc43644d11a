#include "support/secret_ledger.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "core/env_var.hpp"

namespace testing_support {

void record_test_secret(std::string_view kind, std::string_view secret) {
  const auto ledger = core::env_text("ZZ_TEST_SECRETS_FILE");
  if (!ledger || secret.empty()) return;
  // One append of a whole line, so lines of tests running at once do not interleave.
  const std::string line = std::string(kind) + "\t" + std::string(secret) + "\n";
  const int fd = ::open(ledger->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

}  // namespace testing_support
