#!/usr/bin/env bash
# The local update feed (tests/peers/update-feed.js): a static HTTPS server on 127.0.0.1 over
# DIR/feed, for tests and the local demo.
#   update-feed.sh start DIR [CA_DIR]  issues a certificate for 127.0.0.1 under the authority
#                                      in CA_DIR (default: a new one in DIR), starts the
#                                      server on a free port, writes DIR/env.sh
#   update-feed.sh stop DIR            stops it (DIR may then be removed)
# DIR/env.sh exports ZZ_UPDATE_FEED_URL (the server's https origin), ZZ_UPDATE_FEED_ROOT (the
# folder it serves; a test writes its feed below it) and ZZ_HTTP_CA_FILE (the authority).
set -euo pipefail
cmd="${1:?start|stop}"
dir="${2:?feed directory}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/node-peer.sh
. "$root/scripts/node-peer.sh"

case "$cmd" in
start)
  mkdir -p "$dir/feed"
  dir="$(cd "$dir" && pwd)"
  ca="$(cd "${3:-$dir}" && pwd)"
  bash "$root/scripts/test-ca.sh" authority "$ca"
  bash "$root/scripts/test-ca.sh" server "$dir" "$ca" "IP:127.0.0.1,DNS:localhost"
  ZZ_FEED_TLS_KEY="$dir/server.key" ZZ_FEED_TLS_CERT="$dir/server.crt" ZZ_FEED_ROOT="$dir/feed" \
    ZZ_FEED_READY_FILE="$dir/port" \
    node_peer_start update-feed "$dir" "$root/tests/peers/update-feed.js"
  cat >"$dir/env.sh" <<ENV
export ZZ_UPDATE_FEED_URL='https://127.0.0.1:$port'
export ZZ_UPDATE_FEED_ROOT='$dir/feed'
export ZZ_HTTP_CA_FILE='$ca/ca.crt'
ENV
  echo "[update-feed] update feed on https://127.0.0.1:$port in $dir"
  ;;
stop)
  node_peer_stop update-feed "$dir"
  ;;
*)
  echo "usage: $0 start DIR [CA_DIR] | stop DIR" >&2
  exit 2
  ;;
esac
