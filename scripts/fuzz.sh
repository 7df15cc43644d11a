#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz/ (clang with libFuzzer, the library with address and
# undefined-behaviour checks) in a build folder of their own and runs every target for
# SECONDS (default 60), several at once. A target fails on a crash, a sanitizer report, an
# input that takes over 1 s or memory over 512 MB; the input is kept under findings/ of the
# build folder. New inputs found go to corpus/ of the build folder, never into the repository.
# Exits non-zero when any target found something. ZZ_FUZZ_TARGETS="presort chat_reply" runs only
# those; ZZ_FUZZ_FLAGS adds libFuzzer flags (-runs=10000000 ends a target at that count).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build_dir="${ZZ_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${ZZ_JOBS:-$(nproc)}"
parallel="${ZZ_FUZZ_PARALLEL:-$jobs}"
cxx="${ZZ_FUZZ_CXX:-clang++-19}"

if ! command -v "$cxx" >/dev/null; then
  echo "[fuzz] $cxx is missing: bash scripts/setup.sh installs it (clang-19, libclang-rt-19-dev)" >&2
  exit 1
fi

# Plain -O1 with line tables: fast enough to fuzz, quick to build, assertions kept.
cmake -S "$root" -B "$build_dir" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DZZ_BUILD_FUZZ=ON \
  -DZZ_BUILD_SHELL=OFF -DZZ_BUILD_TESTS=OFF -DZZ_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" --target fuzz-targets -j "$jobs"

# Reports with their stacks, named by whichever symbolizer is at hand. The memory bound is
# the program's: AddressSanitizer's hold of freed memory (256 MB by default) is kept small.
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ASAN_OPTIONS="quarantine_size_mb=32${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
symbolizer="$(command -v llvm-symbolizer-19 || command -v llvm-symbolizer || true)"
[ -z "$symbolizer" ] || export ASAN_SYMBOLIZER_PATH="$symbolizer" UBSAN_SYMBOLIZER_PATH="$symbolizer"

if [ -n "${ZZ_FUZZ_TARGETS:-}" ]; then
  read -ra targets <<<"${ZZ_FUZZ_TARGETS// /_fuzz }_fuzz"
else
  mapfile -t targets < <(find "$build_dir/fuzz" -maxdepth 1 -name '*_fuzz' -type f -printf '%f\n' | sort)
fi
mkdir -p "$build_dir/findings" "$build_dir/fuzz-logs"
echo "[fuzz] ${#targets[@]} targets, ${seconds} s each, ${parallel} at once"

run_target() {
  local target="$1" name="${1%_fuzz}"
  local work="$build_dir/corpus/$name" log="$build_dir/fuzz-logs/$name.log"
  mkdir -p "$work"
  # The first folder takes what the run finds; the repository's seeds are only read.
  if "$build_dir/fuzz/$target" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=512 \
      -print_final_stats=1 ${ZZ_FUZZ_FLAGS:-} -artifact_prefix="$build_dir/findings/$name-" \
      "$work" "$root/tests/fuzz/corpus/$name" >"$log" 2>&1; then
    echo "[fuzz] $name: $(grep -E '^Done [0-9]+ runs' "$log" | tail -1)"
  else
    echo "[fuzz] $name FAILED; see $log and $build_dir/findings/:"
    grep -E 'ERROR:|SUMMARY:|runtime error|Test unit written' "$log" | head -5
    return 1
  fi
}
export -f run_target
export build_dir root seconds ZZ_FUZZ_FLAGS

printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_target "$1"' _ {}
