#!/usr/bin/env bash
# Fills a court-record database with synthetic leads (scripts/court-records/generate.sql).
#   generate-court-records.sh URL N [--with-schema]
# URL is a PostgreSQL URL of the database; N the number of leads. The court-record tables must
# exist and be empty; --with-schema creates them first from tests/fixtures/court-records-schema.sql.
# Then adds the recommended indexes of scripts/court-records/indexes.sql and ends with VACUUM
# and ANALYZE of those tables. Prints nothing of the URL.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
usage="usage: $0 URL N [--with-schema]"
url="${1:?$usage}"
leads="${2:?$usage}"
with_schema="${3:-}"
if ! [[ "$leads" =~ ^[1-9][0-9]*$ ]] || ((leads > 200000000)); then
  echo "N must be a whole number from 1 to 200000000" >&2
  exit 2
fi
if [ -n "$with_schema" ] && [ "$with_schema" != "--with-schema" ]; then
  echo "$usage" >&2
  exit 2
fi

run_psql() { psql "$url" -X -q -v ON_ERROR_STOP=1 "$@"; }

if [ -n "$with_schema" ]; then
  run_psql -1 -f "$root/tests/fixtures/court-records-schema.sql"
fi
start=$SECONDS
PGOPTIONS="${PGOPTIONS:-} -c court_records.leads=$leads" \
  run_psql -1 -o /dev/null -f "$root/scripts/court-records/generate.sql"
run_psql -f "$root/scripts/court-records/indexes.sql"
# Outside the transaction: marks the pages all-visible, for index-only scans.
run_psql -c "VACUUM persons, attorneys, judges, leads, calendar_events, statutes, lead_charges, docket_entries"
echo "[court records] $leads leads generated in $((SECONDS - start)) s"
