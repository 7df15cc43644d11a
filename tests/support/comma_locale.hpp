// A locale whose decimal sign is a comma (German, built with localedef into a temporary
// folder) as the process's numeric locale while the object lives, the way GTK sets the
// locale from the environment. Not for tests that run other threads meanwhile.
#pragma once

#include <optional>
#include <string>

#include "support/temp_folder.hpp"

namespace testing_support {

class CommaLocale {
 public:
  CommaLocale();
  ~CommaLocale();
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // Empty once the locale is in force; else what went wrong.
  const std::string& failure() const { return failure_; }

 private:
  TempFolder folder_;
  std::string failure_;
  std::string previous_numeric_;
  std::optional<std::string> previous_locpath_;
};

}  // namespace testing_support
