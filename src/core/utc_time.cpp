/*
 * Formats system_clock time points as UTC text with the date library, using the fewest of 3, 6 or
 * 9 fraction digits that hold the nanoseconds exactly.
 */
#include "core/utc_time.hpp"

#include <date/date.h>
#include <fmt/format.h>

namespace core {

std::string format_rfc3339(SystemTime time) {
  using namespace std::chrono;
  auto ns = floor<nanoseconds>(time);
  auto secs = floor<seconds>(ns);
  long long fraction = (ns - secs).count();
  std::string out = date::format("%Y-%m-%dT%H:%M:%S", secs);
  // A fraction of 500000000 ns prints ".500", 123456000 prints ".123456" and 1 prints
  // ".000000001"; zero prints no fraction.
  if (fraction % 1000000 == 0) {
    if (fraction) out += fmt::format(".{:03}", fraction / 1000000);
  } else if (fraction % 1000 == 0) {
    out += fmt::format(".{:06}", fraction / 1000);
  } else {
    out += fmt::format(".{:09}", fraction);
  }
  return out + "+00:00";
}

std::string now_rfc3339() { return format_rfc3339(std::chrono::system_clock::now()); }

std::string utc_date(SystemTime time) { return date::format("%Y-%m-%d", std::chrono::floor<std::chrono::seconds>(time)); }

std::string utc_month(SystemTime time) { return date::format("%Y-%m", std::chrono::floor<std::chrono::seconds>(time)); }

}  // namespace core
