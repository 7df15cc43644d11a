#!/usr/bin/env bash
# Upload and download benchmark, run on demand (never by the tests or CI): on a throw-away
# PostgreSQL cluster and the local object store (both removed at the end), uploads and
# downloads files of each size through the storage commands as the bridge runs them and puts
# and gets the same file with curl, and prints the times and peak memory of both.
#   bench/storage-transfer.sh [RUNS] [MIB...]     (defaults: 3 runs, 10 and 100 MiB)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${ZZ_BUILD_DIR:-$root/build}"
runs="${1:-3}"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 100)

cmake -S "$root" -B "$build_dir" -DZZ_BUILD_BENCH=ON >/dev/null
cmake --build "$build_dir" --target storage-transfer-bench -j "${ZZ_JOBS:-3}" >/dev/null

work="$(mktemp -d -t zz-bench.XXXXXX)"
chmod 755 "$work"
trap 'bash "$root/scripts/s3.sh" stop "$work/s3" || true; bash "$root/scripts/pg-cluster.sh" stop "$work/pg"; rm -rf "$work"' EXIT
bash "$root/scripts/pg-cluster.sh" start "$work/pg"
bash "$root/scripts/s3.sh" start "$work/s3"
# shellcheck disable=SC1091
. "$work/pg/env.sh"
# shellcheck disable=SC1091
. "$work/s3/env.sh"
echo "[bench] $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$build_dir/bench/storage-transfer-bench" "$runs" "${sizes[@]}"
