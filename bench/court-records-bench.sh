#!/usr/bin/env bash
# Shared by the benchmark scripts: builds a benchmark driver, a court-record database of
# generated leads on a throw-away PostgreSQL cluster (removed at the end) and runs the
# driver on it with LEADS_DATABASE_URL and APP_DATABASE_URL set.
#   bench/court-records-bench.sh TARGET LEADS RUNS [ARG...]   (ARGs go to the driver after RUNS)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${ZZ_BUILD_DIR:-$root/build}"
target="$1"
leads="$2"
runs="$3"

cmake -S "$root" -B "$build_dir" -DZZ_BUILD_BENCH=ON >/dev/null
cmake --build "$build_dir" --target "$target" -j "${ZZ_JOBS:-3}" >/dev/null

work="$(mktemp -d -t zz-bench.XXXXXX)"
chmod 755 "$work"
trap 'bash "$root/scripts/pg-cluster.sh" stop "$work/pg"; rm -rf "$work"' EXIT
bash "$root/scripts/pg-cluster.sh" start "$work/pg"
# shellcheck disable=SC1091
. "$work/pg/env.sh"
bash "$root/scripts/generate-court-records.sh" "$LEADS_DATABASE_URL" "$leads" --with-schema
echo "[bench] $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$build_dir/bench/$target" "$runs" "${@:4}"
