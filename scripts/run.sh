#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program against a local demo set-up
# (a throw-away PostgreSQL cluster with generated demo court records and a local sign-in
# provider with a demo account, a local object store, removed again when the program ends).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${ZZ_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"

demo="$(mktemp -d -t zz-demo.XXXXXX)"
chmod 755 "$demo"
trap 'bash "$root/scripts/update-feed.sh" stop "$demo/feed"; bash "$root/scripts/enrichment.sh" stop "$demo/enrichment"; bash "$root/scripts/smtp.sh" stop "$demo/smtp"; bash "$root/scripts/chat.sh" stop "$demo/chat"; bash "$root/scripts/s3.sh" stop "$demo/s3"; bash "$root/scripts/idp.sh" stop "$demo/idp"; bash "$root/scripts/pg-cluster.sh" stop "$demo/pg"; rm -rf "$demo"' EXIT
echo "[run] demo services in $demo (logs: pg/server.log, idp/idp.log, s3/s3.log, chat/chat.log, smtp/smtp.log, enrichment/enrichment.log, feed/update-feed.log; removed at the end)"
bash "$root/scripts/pg-cluster.sh" start "$demo/pg"
# shellcheck disable=SC1091
. "$demo/pg/env.sh"
bash "$root/scripts/idp.sh" start "$demo/idp"
# shellcheck disable=SC1091
. "$demo/idp/env.sh"
bash "$root/scripts/s3.sh" start "$demo/s3" "$demo/idp"
# shellcheck disable=SC1091
. "$demo/s3/env.sh"
bash "$root/scripts/chat.sh" start "$demo/chat"
# shellcheck disable=SC1091
. "$demo/chat/env.sh"
# The demo's mail server takes the login demo / demo-password.
ZZ_SMTP_LOGIN="demo:demo-password" bash "$root/scripts/smtp.sh" start "$demo/smtp" "$demo/idp"
# shellcheck disable=SC1091
. "$demo/smtp/env.sh"
# AI letters are written by the local chat peer; its key is no secret.
export AI_API_URL="${AI_API_URL:-$ZZ_CHAT_URL/demo/v1/chat/completions}" AI_API_KEY="${AI_API_KEY:-local-demo-key}"
bash "$root/scripts/enrichment.sh" start "$demo/enrichment"
# shellcheck disable=SC1091
. "$demo/enrichment/env.sh"
# Contact details and validations are made up by the local enrichment peer; its key is no secret.
export ENRICHMENT_API_URL="${ENRICHMENT_API_URL:-$ZZ_ENRICHMENT_URL/demo/enrichment/whitepages-lookup-v2}" \
  VALIDATION_API_URL="${VALIDATION_API_URL:-$ZZ_ENRICHMENT_URL/demo/address/validate-v2}" \
  ENRICHMENT_API_KEY="${ENRICHMENT_API_KEY:-local-demo-key}"
# The local update feed announces a made-up next version, so the update banner and the About
# tab's check have something to find; a program run from the build folder cannot install it.
bash "$root/scripts/update-feed.sh" start "$demo/feed" "$demo/idp"
# shellcheck disable=SC1091
. "$demo/feed/env.sh"
mkdir -p "$ZZ_UPDATE_FEED_ROOT/demo/updates"
cat >"$ZZ_UPDATE_FEED_ROOT/demo/updates/latest.json" <<FEED
{"version": "1.15.0", "notes": "A release announced by the demo's local update feed.",
 "pub_date": "$(date -u +%Y-%m-%dT%H:%M:%SZ)",
 "platforms": {"linux-$(uname -m)": {"url": "$ZZ_UPDATE_FEED_URL/demo/Zizivido.Browser.AppImage", "signature": ""}}}
FEED
export UPDATE_FEED_URL="${UPDATE_FEED_URL:-$ZZ_UPDATE_FEED_URL/demo/updates/latest.json}"

echo "[run] generating ${ZZ_DEMO_LEADS:-20000} demo court records"
PGOPTIONS="-c client_min_messages=error" bash "$root/scripts/generate-court-records.sh" "$LEADS_DATABASE_URL" "${ZZ_DEMO_LEADS:-20000}" --with-schema
export XDG_DATA_HOME="$demo/data"  # the demo's keys and gender database go away with it
# The demo user may open the developer console ("Dev Tools").
export DEVELOPER_EMAILS="${DEVELOPER_EMAILS:-demo@example.com}"
# Stored passwords and webhook secrets are encrypted under a master key: the demo's own, gone with it.
export MASTER_ENCRYPTION_KEY="${MASTER_ENCRYPTION_KEY:-$(openssl rand -base64 32)}"
# The generated first names with their gender, in the gender list and the demo's gender file,
# so that exports predict genders; imported as the demo user, a developer.
DEVELOPER_EMAILS=demo@example.com bash "$root/scripts/demo-genders.sh" "$demo/genders" ||
  echo "[run] the gender list was not filled (see $demo/genders/harness.log): exports leave Predicted Gender empty"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "[run] no display: starting the command harness (JSON invocations on standard input)"
  "$build_dir/tests/command-harness"
else
  "$build_dir/zizivido-browser"
fi
