#!/usr/bin/env bash
# The local S3-compatible object store (tests/peers/s3.js over npm s3rver) on 127.0.0.1 with
# HTTPS and signature checks, for tests and the local demo.
#   s3.sh start DIR [CA_DIR]  issues a server certificate for s3.localhost and *.s3.localhost
#                             under the certificate authority in CA_DIR (default: a new one
#                             in DIR), starts the store on a free port, writes DIR/env.sh
#   s3.sh stop DIR            stops it (DIR may then be removed)
# Buckets are subdomains: https://<bucket>.s3.localhost:<port>/ (libcurl resolves every
# *.localhost name to the loopback address by itself, so no DNS or hosts entry is needed).
# DIR/env.sh exports the program's object-storage settings (SPACES_ACCESS_ID,
# SPACES_SECRET_KEY with a fresh random secret, SPACES_BUCKET_NAME, SPACES_ENDPOINT,
# SPACES_REGION), ZZ_HTTP_CA_FILE (the authority) and ZZ_S3_REQUEST_LOG (one JSON line per
# request the store received: method, host, url).
set -euo pipefail
cmd="${1:?start|stop}"
dir="${2:?store directory}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
access_id="zz-local-access"
bucket="zizivido-local"
region="zz-local-1"
# shellcheck source=scripts/node-peer.sh
. "$root/scripts/node-peer.sh"

case "$cmd" in
start)
  mkdir -p "$dir/data"
  dir="$(cd "$dir" && pwd)"
  ca="$(cd "${3:-$dir}" && pwd)"
  bash "$root/scripts/test-ca.sh" authority "$ca"
  bash "$root/scripts/test-ca.sh" server "$dir" "$ca" "DNS:s3.localhost,DNS:*.s3.localhost"
  secret="$(openssl rand -hex 20)"
  : >"$dir/requests.log"
  # s3rver's continuation tokens are DES-encrypted, which OpenSSL 3 keeps in its legacy provider.
  ZZ_S3_TLS_KEY="$dir/server.key" ZZ_S3_TLS_CERT="$dir/server.crt" ZZ_S3_DATA_DIR="$dir/data" \
    ZZ_S3_BUCKET="$bucket" ZZ_S3_ACCESS_ID="$access_id" ZZ_S3_SECRET_KEY="$secret" ZZ_S3_REGION="$region" \
    ZZ_S3_REQUEST_LOG="$dir/requests.log" ZZ_S3_READY_FILE="$dir/port" \
    NODE_OPTIONS="--openssl-legacy-provider" \
    node_peer_start s3 "$dir" "$root/tests/peers/s3.js"
  (
    umask 077
    cat >"$dir/env.sh" <<ENV
export SPACES_ACCESS_ID='$access_id'
export SPACES_SECRET_KEY='$secret'
export SPACES_BUCKET_NAME='$bucket'
export SPACES_ENDPOINT='https://s3.localhost:$port'
export SPACES_REGION='$region'
export ZZ_HTTP_CA_FILE='$ca/ca.crt'
export ZZ_S3_REQUEST_LOG='$dir/requests.log'
ENV
  )
  echo "[s3] object store on https://s3.localhost:$port (bucket $bucket) in $dir"
  ;;
stop)
  node_peer_stop s3 "$dir"
  ;;
*)
  echo "usage: $0 start DIR [CA_DIR] | stop DIR" >&2
  exit 2
  ;;
esac
