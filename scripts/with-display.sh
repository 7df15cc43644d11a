#!/usr/bin/env bash
# Runs a command on the display it was started on (xvfb-run gives a fresh one) with a window
# manager, which the window tests need: it places windows and enforces their size hints.
#   with-display.sh COMMAND [ARGS...]
set -euo pipefail
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
status=0
"$@" || status=$?
kill "$wm" 2>/dev/null || true
wait "$wm" 2>/dev/null || true
exit "$status"
