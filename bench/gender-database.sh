#!/usr/bin/env bash
# Gender database benchmark, run on demand (never by the tests or CI): on a throw-away
# PostgreSQL cluster, prints the throughput of gender prediction from a local file of
# 100,000 names, of synchronisation and of the CSV import, each next to the bare SQLite or
# PostgreSQL statements it runs.
#   bench/gender-database.sh [ROWS] [RUNS]     (defaults: 100000 rows, 5 runs)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${ZZ_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build_dir" -DZZ_BUILD_BENCH=ON >/dev/null
cmake --build "$build_dir" --target gender-bench -j "${ZZ_JOBS:-3}" >/dev/null

work="$(mktemp -d -t zz-bench.XXXXXX)"
chmod 755 "$work"
trap 'bash "$root/scripts/pg-cluster.sh" stop "$work/pg"; rm -rf "$work"' EXIT
bash "$root/scripts/pg-cluster.sh" start "$work/pg"
# shellcheck disable=SC1091
. "$work/pg/env.sh"
echo "[bench] $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$build_dir/bench/gender-bench" "$work/files" "${1:-100000}" "${2:-5}"
