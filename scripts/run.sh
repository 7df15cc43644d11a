#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program against a local demo set-up
# (a throw-away PostgreSQL cluster that is removed again when the program ends).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${ZZ_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"

demo="$(mktemp -d -t zz-demo.XXXXXX)"
chmod 755 "$demo"
trap 'bash "$root/scripts/pg-cluster.sh" stop "$demo/pg"; rm -rf "$demo"' EXIT
bash "$root/scripts/pg-cluster.sh" start "$demo/pg"
# shellcheck disable=SC1091
. "$demo/pg/env.sh"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "[run] no display: starting the command harness (JSON invocations on standard input)"
  "$build_dir/tests/command-harness"
else
  "$build_dir/zizivido-browser"
fi
