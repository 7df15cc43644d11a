#!/usr/bin/env bash
# Batch enrichment benchmark, run on demand (never by the tests or CI): on a throw-away
# PostgreSQL cluster and the local enrichment service, prints the wall time of
# enrich_leads_parallel's pipeline for each count of leads at service latencies of 0, 200 ms
# and 2 s, next to the bound its pacing sets (2 starts a second, 3 in flight).
#   bench/enrichment-pipeline.sh [COUNT...]     (defaults: 20 100)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${ZZ_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build_dir" -DZZ_BUILD_BENCH=ON >/dev/null
cmake --build "$build_dir" --target enrichment-pipeline-bench -j "${ZZ_JOBS:-3}" >/dev/null

work="$(mktemp -d -t zz-bench.XXXXXX)"
chmod 755 "$work"
trap 'bash "$root/scripts/enrichment.sh" stop "$work/enrichment" || true;
      bash "$root/scripts/pg-cluster.sh" stop "$work/pg"; rm -rf "$work"' EXIT
bash "$root/scripts/pg-cluster.sh" start "$work/pg"
bash "$root/scripts/enrichment.sh" start "$work/enrichment"
# shellcheck disable=SC1091
. "$work/pg/env.sh"
# shellcheck disable=SC1091
. "$work/enrichment/env.sh"
psql -q "$LEADS_DATABASE_URL" -f "$root/tests/fixtures/court-records-schema.sql" >/dev/null
psql -q "$LEADS_DATABASE_URL" -c "INSERT INTO persons (id, given_name, surname)
  SELECT g, 'First' || g, 'Last' || g FROM generate_series(1, 1000) g;
  INSERT INTO leads (id, docket_number, case_type, defendant_id)
  SELECT g, 'MJ-' || g, 'criminal', g FROM generate_series(1, 1000) g;"
# The local service takes any key.
export ENRICHMENT_API_KEY=local-bench-key
echo "[bench] $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$#" -eq 0 ]; then set -- 20 100; fi
"$build_dir/bench/enrichment-pipeline-bench" "$@"
