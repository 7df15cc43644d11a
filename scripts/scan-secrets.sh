#!/usr/bin/env bash
# Looks for the test run's secrets in its output and fails when one is found.
#   scan-secrets.sh LEDGER PATH...
# LEDGER holds one secret a line as "kind<TAB>secret" (the tests, the identity provider and
# scripts/test.sh write it; secrets shorter than 8 characters are ignored). Every file under
# the PATHs (CTest logs, the local services' logs, the programs' output) is searched; each hit
# is printed as "[secrets] <kind> found in <file>:<line>" (never the secret itself), and the
# exit status is 1 when there was one, else 0.
set -euo pipefail
ledger="${1:?secrets ledger}"
shift
[ "$#" -gt 0 ] || { echo "usage: $0 LEDGER PATH..." >&2; exit 2; }

work="$(mktemp -d -t zz-secrets.XXXXXX)"
trap 'rm -rf "$work"' EXIT
# Each distinct secret once, with the first kind recorded for it.
awk -F '\t' 'NF >= 2 && length($2) >= 8 && !seen[$2]++ { print $2 > patterns; print $2 "\t" $1 > kinds }' \
  patterns="$work/patterns" kinds="$work/kinds" "$ledger" 2>/dev/null || true
if [ ! -s "$work/patterns" ]; then
  echo "[secrets] the ledger $ledger holds no secrets; nothing to look for" >&2
  exit 1
fi

paths=()
for p in "$@"; do [ -e "$p" ] && paths+=("$p"); done
# -a: logs may hold stray bytes; -o: one line per hit, "file:line:secret".
hits="$work/hits"
grep -rnaoF -f "$work/patterns" -- "${paths[@]}" >"$hits" 2>/dev/null || true
# The ledger itself lists the secrets; it is no output.
ledger_path="$(realpath "$ledger")"
found=0
while IFS= read -r hit; do
  file="${hit%%:*}"
  rest="${hit#*:}"
  line="${rest%%:*}"
  secret="${rest#*:}"
  [ "$(realpath "$file")" = "$ledger_path" ] && continue
  kind="$(awk -F '\t' -v s="$secret" '$1 == s { print $2; exit }' "$work/kinds")"
  echo "[secrets] ${kind:-a test secret} found in $file:$line"
  found=1
done <"$hits"
if [ "$found" = 0 ]; then
  echo "[secrets] none of $(wc -l <"$work/patterns") test secrets found in the run's output"
fi
exit "$found"
