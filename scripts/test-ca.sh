#!/usr/bin/env bash
# Throw-away TLS certificates for the local services of the tests and the demo.
#   test-ca.sh authority DIR            makes DIR/ca.key and DIR/ca.crt (a certificate
#                                       authority valid for two days) unless they exist
#   test-ca.sh server DIR CA_DIR NAMES  makes DIR/server.key and DIR/server.crt for the
#                                       subject alternative NAMES ("IP:127.0.0.1,DNS:localhost"),
#                                       signed by the authority in CA_DIR
# The program trusts such an authority through ZZ_HTTP_CA_FILE.
set -euo pipefail
cmd="${1:?authority|server}"
dir="${2:?certificate directory}"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

case "$cmd" in
authority)
  [ -s "$dir/ca.crt" ] && [ -s "$dir/ca.key" ] && exit 0
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Zizivido local test CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -keyout "$dir/ca.key" -out "$dir/ca.crt" >/dev/null 2>&1
  chmod 600 "$dir/ca.key"
  ;;
server)
  ca="$(cd "${3:?authority directory}" && pwd)"
  names="${4:?subject alternative names}"
  openssl req -newkey rsa:2048 -nodes -subj "/CN=${names#*:}" -keyout "$dir/server.key" \
    -out "$dir/server.csr" >/dev/null 2>&1
  printf '%s\n' "subjectAltName=$names" "extendedKeyUsage=serverAuth" "basicConstraints=CA:FALSE" >"$dir/server.ext"
  openssl x509 -req -in "$dir/server.csr" -CA "$ca/ca.crt" -CAkey "$ca/ca.key" -CAcreateserial \
    -CAserial "$dir/ca.srl" -days 2 -extfile "$dir/server.ext" -out "$dir/server.crt" >/dev/null 2>&1
  chmod 600 "$dir/server.key"
  ;;
*)
  echo "usage: $0 authority DIR | server DIR CA_DIR NAMES" >&2
  exit 2
  ;;
esac
