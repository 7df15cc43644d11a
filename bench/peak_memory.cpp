/*
 * Reads memory counters from /proc/self/status; reset_peak returns freed heap to the kernel, then
 * writes 5 to clear_refs, resetting the high-water mark VmHWM to current resident size.
 */
#include "peak_memory.hpp"

#include <malloc.h>

#include <fstream>
#include <string>
#include <string_view>

namespace bench {
namespace {

double status_mib(std::string_view key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(key)) return std::stod(line.substr(key.size())) / 1024.0;
  return 0;
}

}  // namespace

void reset_peak() {
  ::malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

double peak_mib() { return status_mib("VmHWM:"); }

double resident_mib() { return status_mib("VmRSS:"); }

}  // namespace bench
