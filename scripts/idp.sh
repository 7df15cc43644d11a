#!/usr/bin/env bash
# The local identity provider (tests/peers/idp.js) on 127.0.0.1 with HTTPS, for tests and
# the local demo.
#   idp.sh start DIR   makes a throw-away certificate authority and server certificate in
#                      DIR, starts the provider on a free port, writes DIR/env.sh
#   idp.sh stop DIR    stops it (DIR may then be removed)
# DIR/env.sh exports ZZ_IDP_URL (the provider's base address), ZZ_HTTP_CA_FILE (the
# authority the program's HTTP client trusts besides the system's), and the program's
# settings for this provider: AUTH0_DOMAIN, AUTH0_CLIENT_ID, AUTH_CLAIM_NAMESPACE.
set -euo pipefail
cmd="${1:?start|stop}"
dir="${2:?provider directory}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
client_id="zz-local-client"
namespace="https://zizivido.test/"
# shellcheck source=scripts/node-peer.sh
. "$root/scripts/node-peer.sh"

case "$cmd" in
start)
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  bash "$root/scripts/test-ca.sh" authority "$dir"
  bash "$root/scripts/test-ca.sh" server "$dir" "$dir" "IP:127.0.0.1,DNS:localhost"
  ZZ_IDP_TLS_KEY="$dir/server.key" ZZ_IDP_TLS_CERT="$dir/server.crt" ZZ_IDP_CLIENT_ID="$client_id" \
    ZZ_IDP_CLAIM_NAMESPACE="$namespace" ZZ_IDP_READY_FILE="$dir/port" \
    node_peer_start idp "$dir" "$root/tests/peers/idp.js"
  cat >"$dir/env.sh" <<ENV
export ZZ_IDP_URL='https://127.0.0.1:$port'
export ZZ_HTTP_CA_FILE='$dir/ca.crt'
export AUTH0_DOMAIN='127.0.0.1:$port'
export AUTH0_CLIENT_ID='$client_id'
export AUTH_CLAIM_NAMESPACE='$namespace'
ENV
  echo "[idp] identity provider on https://127.0.0.1:$port in $dir"
  ;;
stop)
  node_peer_stop idp "$dir"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
