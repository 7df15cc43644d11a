#!/usr/bin/env bash
# scripts/scan-secrets.sh on planted logs: a secret found names its kind and place and fails
# the check without printing the secret; short ledger values, the ledger itself and clean
# logs pass; an empty ledger is an error, not a pass.
set -euo pipefail
scan="${1:?path of scan-secrets.sh}"
work="$(mktemp -d -t zz-scan-test.XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

planted="planted-$(openssl rand -hex 12)"
mkdir -p "$work/logs/deep"
printf 'database password\t%s\nAPI key\tshort\n' "$planted" >"$work/logs/ledger.tsv"
printf 'first line\nconnecting with %s now\n' "$planted" >"$work/logs/deep/program.log"
printf 'a short value is no secret\n' >"$work/logs/other.log"

set +e
out="$(bash "$scan" "$work/logs/ledger.tsv" "$work/logs" "$work/missing" 2>&1)"
status=$?
set -e
[ "$status" = 1 ] || fail "a planted secret gave status $status: $out"
[ "$out" = "[secrets] database password found in $work/logs/deep/program.log:2" ] || fail "unexpected report: $out"
case "$out" in *"$planted"*) fail "the report shows the secret" ;; esac

rm "$work/logs/deep/program.log"
out="$(bash "$scan" "$work/logs/ledger.tsv" "$work/logs")" || fail "clean logs failed: $out"
case "$out" in "[secrets] none of 1 test secrets found"*) ;; *) fail "unexpected report on clean logs: $out" ;; esac

: >"$work/empty.tsv"
if bash "$scan" "$work/empty.tsv" "$work/logs" 2>/dev/null; then fail "an empty ledger passed"; fi
echo "scan-secrets: all cases hold"
