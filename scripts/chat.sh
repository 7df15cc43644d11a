#!/usr/bin/env bash
# The local chat-completions service (tests/peers/chat.js) on 127.0.0.1, for tests and the
# local demo.
#   chat.sh start DIR   starts it on a free port and writes DIR/env.sh
#   chat.sh stop DIR    stops it (DIR may then be removed)
# DIR/env.sh exports ZZ_CHAT_URL (the service's base address; tests add a scope of their own)
# and, for the demo, AI_API_URL and AI_API_KEY pointing at it.
set -euo pipefail
cmd="${1:?start|stop}"
dir="${2:?service directory}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/node-peer.sh
. "$root/scripts/node-peer.sh"

case "$cmd" in
start)
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  ZZ_CHAT_READY_FILE="$dir/port" node_peer_start chat "$dir" "$root/tests/peers/chat.js"
  cat >"$dir/env.sh" <<ENV
export ZZ_CHAT_URL='http://127.0.0.1:$port'
ENV
  echo "[chat] chat-completions service on http://127.0.0.1:$port"
  ;;
stop)
  node_peer_stop chat "$dir"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
