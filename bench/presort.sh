#!/usr/bin/env bash
# Presort engine benchmark, run on demand (never by the tests or CI): builds the driver in a
# release build of its own (only the engine's few sources) and prints the median time and
# rate of presorting generated mail pieces next to a plain stable sort of them by ZIP Code.
#   bench/presort.sh [PIECES] [RUNS]     (defaults: 1000000 pieces, 5 runs)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${ZZ_BENCH_BUILD_DIR:-$root/build-release}"
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DZZ_BUILD_TESTS=OFF -DZZ_BUILD_SHELL=OFF >/dev/null
cmake --build "$build_dir" --target presort-bench -j "${ZZ_JOBS:-3}" >/dev/null
echo "[bench] $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$build_dir/bench/presort-bench" "${1:-1000000}" "${2:-5}"
