#!/usr/bin/env bash
# The local validation and enrichment service (tests/peers/enrichment.js) on 127.0.0.1, for
# tests and the local demo.
#   enrichment.sh start DIR   starts it on a free port and writes DIR/env.sh
#   enrichment.sh stop DIR    stops it (DIR may then be removed)
# DIR/env.sh exports ZZ_ENRICHMENT_URL (the service's base address; tests and the demo add a
# scope of their own and the operation's path).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/node-peer.sh
. "$root/scripts/node-peer.sh"
node_peer_http_main enrichment "$root/tests/peers/enrichment.js" ZZ_ENRICHMENT_URL ZZ_ENRICHMENT_READY_FILE \
  "validation and enrichment service" "$@"
