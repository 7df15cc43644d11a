#!/usr/bin/env bash
# CSV export benchmark, run on demand (never by the tests or CI): on a throw-away PostgreSQL
# cluster with generated court records, exports 100,000 claimed leads to a file and prints
# the time of each step, the rows per second next to COPY of the same joined rows, and the
# peak memory.
#   bench/csv-export.sh [LEADS] [RUNS]     (defaults: 100000 leads, 3 runs)
set -euo pipefail
exec bash "$(dirname "${BASH_SOURCE[0]}")/court-records-bench.sh" csv-export-bench "${1:-100000}" "${2:-3}"
