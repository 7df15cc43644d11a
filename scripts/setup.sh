#!/usr/bin/env bash
# Installs what is missing (Debian packages, the interface's npm packages) and builds.
# Idempotent: a second run installs nothing and rebuilds only what changed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${ZZ_BUILD_DIR:-$root/build}"

mapfile -t wanted < <(grep -v '^\s*\(#\|$\)' "$root/scripts/debian-packages.txt")
missing=()
for pkg in "${wanted[@]}"; do
  # node and npm may come from outside Debian's packages; accept them when present
  case "$pkg" in
    nodejs) command -v node >/dev/null && continue ;;
    npm) command -v npm >/dev/null && continue ;;
  esac
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "[setup] installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian 12's nodejs is older than the interface's tools need: then a pinned Node.js runs them.
# shellcheck source=scripts/node-env.sh
. "$root/scripts/node-env.sh"
zz_use_node
if [ "$ZZ_NODE_PINNED" = 1 ]; then
  echo "[setup] the interface's tools run on the pinned Node.js $(node --version) ($(command -v node))"
fi

for dir in ui tests/peers; do
  if [ -f "$root/$dir/package-lock.json" ]; then
    stamp="$root/$dir/node_modules/.zz-lock-stamp"
    if ! cmp -s "$root/$dir/package-lock.json" "$stamp" 2>/dev/null; then
      echo "[setup] npm ci in $dir"
      (cd "$root/$dir" && npm ci --no-audit --no-fund --loglevel=error)
      mkdir -p "$root/$dir/node_modules"  # npm ci makes none for a package without dependencies
      cp "$root/$dir/package-lock.json" "$stamp"
    fi
  fi
done

cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE="${ZZ_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build_dir" -j "${ZZ_JOBS:-$(nproc)}"
