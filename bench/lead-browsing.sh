#!/usr/bin/env bash
# Lead browsing benchmark, run on demand (never by the tests or CI): builds a court-record
# database of generated leads on a throw-away PostgreSQL cluster, then prints the median
# time of each lead browsing command next to the statements it runs, run by psql on that database.
#   bench/lead-browsing.sh [LEADS] [RUNS]     (defaults: 1000000 leads, 15 runs)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${ZZ_BUILD_DIR:-$root/build}"
leads="${1:-1000000}"
runs="${2:-15}"

cmake -S "$root" -B "$build_dir" -DZZ_BUILD_BENCH=ON >/dev/null
cmake --build "$build_dir" --target lead-browsing-bench -j 3 >/dev/null

work="$(mktemp -d -t zz-bench.XXXXXX)"
chmod 755 "$work"
trap 'bash "$root/scripts/pg-cluster.sh" stop "$work/pg"; rm -rf "$work"' EXIT
bash "$root/scripts/pg-cluster.sh" start "$work/pg"
# shellcheck disable=SC1091
. "$work/pg/env.sh"
bash "$root/scripts/generate-court-records.sh" "$LEADS_DATABASE_URL" "$leads" --with-schema
echo "[bench] $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$build_dir/bench/lead-browsing-bench" "$runs"
