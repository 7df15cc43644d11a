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

case "$cmd" in
start)
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  (
    cd "$dir"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Zizivido local test CA" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
      -keyout ca.key -out ca.crt >/dev/null 2>&1
    openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout server.key -out server.csr >/dev/null 2>&1
    printf '%s\n' "subjectAltName=IP:127.0.0.1,DNS:localhost" "extendedKeyUsage=serverAuth" \
      "basicConstraints=CA:FALSE" >server.ext
    openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
      -extfile server.ext -out server.crt >/dev/null 2>&1
    chmod 600 ca.key server.key
  )
  rm -f "$dir/port"
  # shellcheck source=scripts/node-env.sh
  . "$root/scripts/node-env.sh"
  zz_use_node
  ZZ_IDP_TLS_KEY="$dir/server.key" ZZ_IDP_TLS_CERT="$dir/server.crt" ZZ_IDP_CLIENT_ID="$client_id" \
    ZZ_IDP_CLAIM_NAMESPACE="$namespace" ZZ_IDP_READY_FILE="$dir/port" \
    nohup node "$root/tests/peers/idp.js" >"$dir/idp.log" 2>&1 </dev/null &
  echo $! >"$dir/idp.pid"
  for _ in $(seq 1 300); do
    [ -s "$dir/port" ] && break
    kill -0 "$(cat "$dir/idp.pid")" 2>/dev/null || { cat "$dir/idp.log" >&2; exit 1; }
    sleep 0.1
  done
  [ -s "$dir/port" ] || { echo "[idp] did not start" >&2; cat "$dir/idp.log" >&2; exit 1; }
  port="$(cat "$dir/port")"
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
  if [ -f "$dir/idp.pid" ]; then
    kill "$(cat "$dir/idp.pid")" 2>/dev/null || true
    rm -f "$dir/idp.pid"
  fi
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
