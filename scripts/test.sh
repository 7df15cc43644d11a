#!/usr/bin/env bash
# Installs what is missing, builds, starts the local services the tests use (PostgreSQL,
# the identity provider and the other services' local peers), runs every test, scans the
# run's output for the test secrets and stops the services again. Exits non-zero when
# anything fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${ZZ_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"

services="$(mktemp -d -t zz-test-services.XXXXXX)"
chmod 755 "$services"  # the cluster runs as the postgres user when we are root
cleanup() {
  bash "$root/scripts/enrichment.sh" stop "$services/enrichment" || true
  bash "$root/scripts/smtp.sh" stop "$services/smtp" || true
  bash "$root/scripts/update-feed.sh" stop "$services/feed" || true
  bash "$root/scripts/chat.sh" stop "$services/chat" || true
  bash "$root/scripts/s3.sh" stop "$services/s3" || true
  bash "$root/scripts/idp.sh" stop "$services/idp" || true
  bash "$root/scripts/pg-cluster.sh" stop "$services/pg" || true
  rm -rf "$services"
}
trap cleanup EXIT

# The run's secrets (the tests, the identity provider and this script add to the ledger) are
# looked for in its output at the end; the tests keep the programs' output for that.
export ZZ_TEST_SECRETS_FILE="$services/secrets.tsv" ZZ_PROGRAM_LOG_DIR="$services/program-output"
mkdir -p "$ZZ_PROGRAM_LOG_DIR"
grep -v '^#' "$root/tests/fixtures/test-secrets.tsv" >"$ZZ_TEST_SECRETS_FILE"

bash "$root/scripts/pg-cluster.sh" start "$services/pg"
# shellcheck disable=SC1091
. "$services/pg/env.sh"
bash "$root/scripts/idp.sh" start "$services/idp"
# shellcheck disable=SC1091
. "$services/idp/env.sh"
# The object store's certificate comes from the provider's authority: one ZZ_HTTP_CA_FILE.
bash "$root/scripts/s3.sh" start "$services/s3" "$services/idp"
# shellcheck disable=SC1091
. "$services/s3/env.sh"
bash "$root/scripts/chat.sh" start "$services/chat"
# shellcheck disable=SC1091
. "$services/chat/env.sh"
bash "$root/scripts/enrichment.sh" start "$services/enrichment"
# shellcheck disable=SC1091
. "$services/enrichment/env.sh"
bash "$root/scripts/smtp.sh" start "$services/smtp" "$services/idp"
# shellcheck disable=SC1091
. "$services/smtp/env.sh"
# The update feed's certificate comes from the same authority.
bash "$root/scripts/update-feed.sh" start "$services/feed" "$services/idp"
# shellcheck disable=SC1091
. "$services/feed/env.sh"
# Every program the tests start checks for updates once signed in: against the local feed
# (where nothing is published at this path), never the release feed.
export UPDATE_FEED_URL="$ZZ_UPDATE_FEED_URL/no-release/updates/latest.json"
export ZZ_TEST_SERVICES=1
{
  pg_password="${ZZ_PG_ADMIN_URL#*://*:}"
  printf 'database password\t%s\n' "${pg_password%%@*}"
  app_password="${APP_DATABASE_URL#*://*:}"
  printf 'database password\t%s\n' "${app_password%%@*}"
  printf 'object store secret key\t%s\n' "$SPACES_SECRET_KEY"
} >>"$ZZ_TEST_SECRETS_FILE"

cd "$build_dir"
# The Debian package that the package test installs into a throw-away root.
cmake --build "$build_dir" --target package >/dev/null
# The window tests run real windows: a virtual display of their own with a window manager.
status=0
# No key repeat: on a busy machine a typed key can be held long enough to repeat.
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -r" \
  bash "$root/scripts/with-display.sh" --screen-display ctest --output-on-failure -j "${ZZ_JOBS:-$(nproc)}" "$@" || status=$?
# The CTest logs, every service's log and the programs' output (not the services' settings,
# keys and data, which hold secrets on purpose).
mapfile -t outputs < <(find "$services" -name '*.log' -type f; echo "$ZZ_PROGRAM_LOG_DIR"; echo "$build_dir/Testing/Temporary")
bash "$root/scripts/scan-secrets.sh" "$ZZ_TEST_SECRETS_FILE" "${outputs[@]}" || status=1
# A failed run keeps the services' logs and the programs' output, which go with the services'
# folder, for finding out what happened.
if [ "$status" -ne 0 ]; then
  kept="$build_dir/Testing/failed-run-$(date +%Y%m%d-%H%M%S)"
  mkdir -p "$kept"
  find "$services" -path "$ZZ_PROGRAM_LOG_DIR" -prune -o -name '*.log' -type f -exec cp --backup=numbered -t "$kept" {} +
  cp -r "$ZZ_PROGRAM_LOG_DIR" "$kept/"
  echo "[test] the services' logs and the programs' output are kept in $kept"
fi
exit "$status"
