#!/usr/bin/env bash
# Lead browsing benchmark, run on demand (never by the tests or CI): builds a court-record
# database of generated leads on a throw-away PostgreSQL cluster, then prints the median
# time of each lead browsing command next to the statements it runs, run by psql on that database.
#   bench/lead-browsing.sh [LEADS] [RUNS] [PART]  (defaults: 1000000 leads, 15 runs, every case)
set -euo pipefail
exec bash "$(dirname "${BASH_SOURCE[0]}")/court-records-bench.sh" lead-browsing-bench "${1:-1000000}" "${2:-15}" "${@:3}"
