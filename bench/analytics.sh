#!/usr/bin/env bash
# Analytics benchmark, run on demand (never by the tests or CI): builds a court-record
# database of generated leads on a throw-away PostgreSQL cluster, then prints the median
# time of the dashboard bundle cold and warm and of each chart cold, next to the statements
# they run, run by psql on that database.
#   bench/analytics.sh [LEADS] [RUNS]     (defaults: 1000000 leads, 15 runs)
set -euo pipefail
exec bash "$(dirname "${BASH_SOURCE[0]}")/court-records-bench.sh" analytics-bench "${1:-1000000}" "${2:-15}"
