#include "core/c_locale_numbers.hpp"

namespace core {
namespace {

locale_t c_numbers() {
  static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

// Without the C locale object (newlocale cannot fail for "C" short of memory) nothing changes.
CLocaleNumbers::CLocaleNumbers() : previous_(c_numbers() ? uselocale(c_numbers()) : static_cast<locale_t>(nullptr)) {}

CLocaleNumbers::~CLocaleNumbers() {
  if (previous_) uselocale(previous_);
}

}  // namespace core
