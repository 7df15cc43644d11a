#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program against a local demo set-up
# (a throw-away PostgreSQL cluster with generated court records, removed again when the
# program ends).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${ZZ_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"

demo="$(mktemp -d -t zz-demo.XXXXXX)"
chmod 755 "$demo"
trap 'bash "$root/scripts/pg-cluster.sh" stop "$demo/pg"; rm -rf "$demo"' EXIT
bash "$root/scripts/pg-cluster.sh" start "$demo/pg"
# shellcheck disable=SC1091
. "$demo/pg/env.sh"
# Demo court records: synthetic leads filed over the last three years.
bash "$root/scripts/generate-court-records.sh" "$LEADS_DATABASE_URL" 50000 --with-schema

# Until the window shell exists the command harness is the program's only front end:
# it reads JSON invocations on standard input.
"$build_dir/tests/command-harness"
