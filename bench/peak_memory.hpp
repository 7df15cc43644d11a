// The peak resident memory of a benchmark driver's process, step by step. Not thread-safe
// against other threads allocating at the same time as a reset.
#pragma once

namespace bench {

// Starts the peak resident memory over from what is resident now (with the memory freed by
// the steps before given back), so that the next peak_mib() is the next step's own.
void reset_peak();

// The peak resident memory of this process since the last reset_peak(), in MiB.
double peak_mib();

// The resident memory now, in MiB.
double resident_mib();

}  // namespace bench
