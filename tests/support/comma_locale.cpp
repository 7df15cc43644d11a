/*
 * Builds a German locale with localedef into the object's temporary folder, points LOCPATH at that
 * folder and makes the locale the LC_NUMERIC locale. The destructor restores the earlier numeric
 * locale and the earlier LOCPATH, or unsets LOCPATH if there was none. Failures are kept in
 * `failure_` instead of being thrown.
 */
#include "support/comma_locale.hpp"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

CommaLocale::CommaLocale() {
  // The name is copied now, because the buffer that setlocale returns can be overwritten by the
  // next setlocale call.
  previous_numeric_ = std::setlocale(LC_NUMERIC, nullptr);
  if (const char* locpath = std::getenv("LOCPATH")) previous_locpath_ = locpath;
  const std::filesystem::path built = folder_.path() / "de_DE.UTF-8";
  // localedef may warn (and exit with 1) on a locale it still writes; what counts is the file.
  const std::string command = "localedef -i de_DE -f UTF-8 '" + built.string() + "' >/dev/null 2>&1";
  (void)std::system(command.c_str());
  // Success is judged by the built LC_NUMERIC file, not by the command's exit status.
  if (!std::filesystem::exists(built / "LC_NUMERIC")) {
    failure_ = "localedef could not build de_DE.UTF-8 (Debian package locales)";
    return;
  }
  ::setenv("LOCPATH", folder_.path().c_str(), 1);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) failure_ = "de_DE.UTF-8 was built but cannot be set";
}

CommaLocale::~CommaLocale() {
  std::setlocale(LC_NUMERIC, previous_numeric_.c_str());
  if (previous_locpath_) ::setenv("LOCPATH", previous_locpath_->c_str(), 1);
  else ::unsetenv("LOCPATH");
}

}  // namespace testing_support
