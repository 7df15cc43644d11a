#!/usr/bin/env bash
# Runs a command on the display it was started on (xvfb-run gives a fresh one) with a window
# manager, which the window tests need: it places windows and enforces their size hints.
# With --screen-display it also starts a second virtual display with a window manager of its
# own, named in ZZ_SCREEN_DISPLAY, for the tests that look at the screen or move the pointer:
# there no other test's window takes their focus or lies under their pointer, so the other
# tests can run beside them.
#   with-display.sh [--screen-display] COMMAND [ARGS...]
set -euo pipefail
pids=()
stop() {
  kill "${pids[@]}" 2>/dev/null || true
  wait "${pids[@]}" 2>/dev/null || true
}
trap stop EXIT
# A window manager on $DISPLAY, once it has taken the display.
start_window_manager() {
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.1
  done
  echo "[display] no window manager on $DISPLAY" >&2
}
start_window_manager
if [ "${1:-}" = --screen-display ]; then
  shift
  number="$(mktemp -t zz-display.XXXXXX)"
  # Xvfb writes the display's number once it accepts clients. No key repeat, as on the first.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -r 3>"$number" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 600); do
    [ -s "$number" ] && break
    sleep 0.1
  done
  export ZZ_SCREEN_DISPLAY=":$(tr -d '[:space:]' <"$number")"
  rm -f "$number"
  DISPLAY="$ZZ_SCREEN_DISPLAY" start_window_manager
fi
status=0
"$@" || status=$?
exit "$status"
