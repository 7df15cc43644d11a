#!/usr/bin/env bash
# The local SMTP server (tests/peers/smtp.js over npm smtp-server) on 127.0.0.1, for tests
# and the local demo.
#   smtp.sh start DIR [CA_DIR]  issues a certificate for localhost under the certificate
#                               authority in CA_DIR (default: a new one in DIR) and one under
#                               an authority of its own that nobody trusts, starts the server
#                               on free ports and writes DIR/env.sh
#   smtp.sh stop DIR            stops it (DIR may then be removed)
# DIR/env.sh exports ZZ_SMTP_HOST (localhost), ZZ_SMTP_PORT (STARTTLS under the authority),
# ZZ_SMTP_PLAIN_PORT (no STARTTLS), ZZ_SMTP_UNTRUSTED_PORT (STARTTLS, untrusted certificate),
# ZZ_SMTP_CONTROL_URL (logins and the log of what it received), ZZ_HTTP_CA_FILE (the
# authority), and SENDGRID_SMTP_HOST and MAILGUN_SMTP_HOST pointing the relays at it.
set -euo pipefail
cmd="${1:?start|stop}"
dir="${2:?server directory}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/node-peer.sh
. "$root/scripts/node-peer.sh"

case "$cmd" in
start)
  mkdir -p "$dir/untrusted"
  dir="$(cd "$dir" && pwd)"
  mkdir -p "${3:-$dir}"
  ca="$(cd "${3:-$dir}" && pwd)"
  bash "$root/scripts/test-ca.sh" authority "$ca"
  bash "$root/scripts/test-ca.sh" server "$dir" "$ca" "DNS:localhost"
  bash "$root/scripts/test-ca.sh" authority "$dir/untrusted"
  bash "$root/scripts/test-ca.sh" server "$dir/untrusted" "$dir/untrusted" "DNS:localhost"
  ZZ_SMTP_TLS_KEY="$dir/server.key" ZZ_SMTP_TLS_CERT="$dir/server.crt" \
    ZZ_SMTP_UNTRUSTED_KEY="$dir/untrusted/server.key" ZZ_SMTP_UNTRUSTED_CERT="$dir/untrusted/server.crt" \
    ZZ_SMTP_PORTS_FILE="$dir/ports.json" ZZ_SMTP_READY_FILE="$dir/port" \
    node_peer_start smtp "$dir" "$root/tests/peers/smtp.js"
  ports="$(cat "$dir/ports.json")"
  field() { printf '%s' "$ports" | sed -E "s/.*\"$1\":([0-9]+).*/\\1/"; }
  cat >"$dir/env.sh" <<ENV
export ZZ_SMTP_HOST='localhost'
export ZZ_SMTP_PORT='$port'
export ZZ_SMTP_PLAIN_PORT='$(field plain)'
export ZZ_SMTP_UNTRUSTED_PORT='$(field untrusted)'
export ZZ_SMTP_CONTROL_URL='http://127.0.0.1:$(field control)'
export ZZ_HTTP_CA_FILE='$ca/ca.crt'
export SENDGRID_SMTP_HOST='localhost:$port'
export MAILGUN_SMTP_HOST='localhost:$port'
ENV
  echo "[smtp] mail server on localhost:$port (STARTTLS) in $dir"
  ;;
stop)
  node_peer_stop smtp "$dir"
  ;;
*)
  echo "usage: $0 start DIR [CA_DIR] | stop DIR" >&2
  exit 2
  ;;
esac
