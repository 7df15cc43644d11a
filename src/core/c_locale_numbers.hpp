// Numbers read and written the way the C locale does, whatever the process's locale: GTK
// sets the locale from the environment at start, and under a comma locale strtod stops at
// the decimal point and printf writes a comma. Safe from any thread.
#pragma once

#include <locale.h>

namespace core {

// While it lives, the calling thread alone reads and writes numbers in the C locale; the
// thread's own locale comes back with its end.
class CLocaleNumbers {
 public:
  CLocaleNumbers();
  ~CLocaleNumbers();
  CLocaleNumbers(const CLocaleNumbers&) = delete;
  CLocaleNumbers& operator=(const CLocaleNumbers&) = delete;

 private:
  locale_t previous_;
};

}  // namespace core
