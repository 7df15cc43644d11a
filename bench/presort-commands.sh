#!/usr/bin/env bash
# Presort preview and presorted export benchmark, run on demand (never by the tests or CI):
# on a throw-away PostgreSQL cluster with generated court records, previews and exports
# 100,000 claimed leads presorted and prints the time and peak memory of each.
#   bench/presort-commands.sh [LEADS] [RUNS]     (defaults: 100000 leads, 3 runs)
set -euo pipefail
exec bash "$(dirname "${BASH_SOURCE[0]}")/court-records-bench.sh" presort-commands-bench "${1:-100000}" "${2:-3}"
