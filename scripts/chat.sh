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

case "$cmd" in
start)
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  rm -f "$dir/port"
  # shellcheck source=scripts/node-env.sh
  . "$root/scripts/node-env.sh"
  zz_use_node
  ZZ_CHAT_READY_FILE="$dir/port" nohup node "$root/tests/peers/chat.js" >"$dir/chat.log" 2>&1 </dev/null &
  echo $! >"$dir/chat.pid"
  for _ in $(seq 1 300); do
    [ -s "$dir/port" ] && break
    kill -0 "$(cat "$dir/chat.pid")" 2>/dev/null || { cat "$dir/chat.log" >&2; exit 1; }
    sleep 0.1
  done
  [ -s "$dir/port" ] || { echo "[chat] did not start" >&2; exit 1; }
  port="$(cat "$dir/port")"
  cat >"$dir/env.sh" <<ENV
export ZZ_CHAT_URL='http://127.0.0.1:$port'
ENV
  echo "[chat] chat-completions service on http://127.0.0.1:$port"
  ;;
stop)
  if [ -f "$dir/chat.pid" ]; then
    kill "$(cat "$dir/chat.pid")" 2>/dev/null || true
    rm -f "$dir/chat.pid"
  fi
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
