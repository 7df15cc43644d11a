# Sourced by the start scripts of the Node.js peers (idp.sh, s3.sh, chat.sh, enrichment.sh): runs a peer in the
# background and waits for it to write its port, or stops it again.
#   node_peer_start NAME DIR SCRIPT  runs `node SCRIPT` (its settings in the environment) with
#                                    its output in DIR/NAME.log and its pid in DIR/NAME.pid;
#                                    waits up to 30 s for DIR/port; sets `port`
#   node_peer_stop NAME DIR          ends the process of DIR/NAME.pid
node_peer_start() {
  local name="$1" dir="$2" script="$3"
  # shellcheck source=scripts/node-env.sh
  . "$root/scripts/node-env.sh"
  zz_use_node
  rm -f "$dir/port"
  nohup node "$script" >"$dir/$name.log" 2>&1 </dev/null &
  echo $! >"$dir/$name.pid"
  for _ in $(seq 1 300); do
    [ -s "$dir/port" ] && break
    kill -0 "$(cat "$dir/$name.pid")" 2>/dev/null || { cat "$dir/$name.log" >&2; exit 1; }
    sleep 0.1
  done
  [ -s "$dir/port" ] || { echo "[$name] did not start" >&2; cat "$dir/$name.log" >&2; exit 1; }
  port="$(cat "$dir/port")"
}

node_peer_stop() {
  local name="$1" dir="$2"
  if [ -f "$dir/$name.pid" ]; then
    kill "$(cat "$dir/$name.pid")" 2>/dev/null || true
    rm -f "$dir/$name.pid"
  fi
}

# The whole of a start script of a plain-HTTP peer on loopback (chat.sh, enrichment.sh):
#   node_peer_http_main NAME SCRIPT URL_VAR READY_VAR LABEL start|stop DIR
# start runs SCRIPT (which writes its port to the file named by READY_VAR) and writes
# DIR/env.sh exporting URL_VAR as the peer's base address; stop ends it.
node_peer_http_main() {
  local name="$1" script="$2" url_var="$3" ready_var="$4" label="$5" cmd="${6:-}" dir="${7:-}"
  [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
  case "$cmd" in
  start)
    mkdir -p "$dir"
    dir="$(cd "$dir" && pwd)"
    export "$ready_var=$dir/port"
    node_peer_start "$name" "$dir" "$script"
    echo "export $url_var='http://127.0.0.1:$port'" >"$dir/env.sh"
    echo "[$name] $label on http://127.0.0.1:$port"
    ;;
  stop)
    node_peer_stop "$name" "$dir"
    ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
  esac
}
