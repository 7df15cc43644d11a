#!/usr/bin/env bash
# Runs a command with the Node.js of scripts/node-env.sh first on PATH: the interface's build
# in CMake and its tests in CTest (ui.vitest) run through it.
#   with-node.sh COMMAND [ARGS...]
set -euo pipefail
# shellcheck source=scripts/node-env.sh
. "$(dirname "${BASH_SOURCE[0]}")/node-env.sh"
zz_use_node
exec "$@"
