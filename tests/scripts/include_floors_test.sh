#!/usr/bin/env bash
# The include floors of src/: no file but those of src/app/ and src/main.cpp includes the
# wiring (src/app/), and the low floors include only what lies below them (core: itself;
# command: core; shell: core and command). Lists every include that breaks a rule and fails.
set -euo pipefail
src="${1:?path of src/}"
cd "$src"
broken=0
includes() { grep -rnE '^\s*#\s*include\s+"[^"/]+/' --include='*.cpp' --include='*.hpp' "$@" || true; }
report() {
  [ -z "$2" ] && return
  printf '[floors] %s:\n%s\n' "$1" "$2" >&2
  broken=1
}

report "only src/app/ and src/main.cpp include src/app/" \
  "$(includes . | grep -E '#\s*include\s+"app/' | grep -vE '^\./(app/|main\.cpp:)' || true)"
for rule in 'core:core' 'command:core|command' 'shell:core|command|shell'; do
  folder="${rule%%:*}" allowed="${rule#*:}"
  report "$folder includes only $allowed" "$(includes "$folder" | grep -vE "#\s*include\s+\"($allowed)/" || true)"
done
exit "$broken"
