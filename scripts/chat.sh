#!/usr/bin/env bash
# The local chat-completions service (tests/peers/chat.js) on 127.0.0.1, for tests and the
# local demo.
#   chat.sh start DIR   starts it on a free port and writes DIR/env.sh
#   chat.sh stop DIR    stops it (DIR may then be removed)
# DIR/env.sh exports ZZ_CHAT_URL (the service's base address; tests add a scope of their own).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/node-peer.sh
. "$root/scripts/node-peer.sh"
node_peer_http_main chat "$root/tests/peers/chat.js" ZZ_CHAT_URL ZZ_CHAT_READY_FILE "chat-completions service" "$@"
