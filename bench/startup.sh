#!/usr/bin/env bash
# Start-up benchmark, run on demand (never by the tests or CI): the program against a bare
# WebKitGTK 4.1 window showing a static page, in alternating runs on a virtual display of its
# own (Xvfb with the window manager of the tests). Per run it measures, from exec, the window
# being mapped, its first paint and the first finished screen (the picture the window still
# shows at the end), and the PSS of the process and its web processes SECONDS after exec, their
# private memory and their anonymous PSS; then it prints the medians and the program's ratios
# to the bare window. Library pages count in PSS and private memory by how many other processes
# map them, so both move with what else runs on the machine (other WebKit programs above all);
# the anonymous PSS (heaps, stacks, buffers) does not.
#   bench/startup.sh [RUNS] [SECONDS]     (defaults: 9 runs of each, 10 s)
# Both windows inherit the environment: WEBKIT_SKIA_ENABLE_CPU_RENDERING=1 makes the bare one
# paint as the program does by default, WEBKIT_DISABLE_COMPOSITING_MODE=1 turns compositing off
# in both.
# The program (ZZ_BENCH_PROGRAM, else the build's) runs against a throw-away PostgreSQL
# cluster and shows its sign-in screen.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${ZZ_BUILD_DIR:-$root/build}"

if [ "${1:-}" = "--on-display" ]; then
  runs="$2" seconds="$3" work="$4"
  probe="$build_dir/bench/startup-probe"
  run_one() {  # name command...
    local name="$1" line
    shift
    line="$(HOME="$work/home-$name" XDG_DATA_HOME="$work/home-$name/data" XDG_CACHE_HOME="$work/home-$name/cache" \
      XDG_CONFIG_HOME="$work/home-$name/config" "$probe" "$seconds" "$@" 2>/dev/null)" || line="failed"
    echo "$name $line"
  }
  bare=(run_one bare "$build_dir/bench/bare-webview")
  program=(run_one program "${ZZ_BENCH_PROGRAM:-$build_dir/zizivido-browser}")
  "${bare[@]}" >/dev/null  # warm-up: first-run files and caches of both
  "${program[@]}" >/dev/null
  for i in $(seq 1 "$runs"); do
    # Alternate which one goes first, so that neither always follows the other.
    if ((i % 2)); then "${bare[@]}"; "${program[@]}"; else "${program[@]}"; "${bare[@]}"; fi
  done
  exit 0
fi

runs="${1:-9}"
seconds="${2:-10}"
cmake -S "$root" -B "$build_dir" -DZZ_BUILD_BENCH=ON >/dev/null
cmake --build "$build_dir" --target zizivido-browser startup-probe bare-webview -j "${ZZ_JOBS:-3}" >/dev/null

work="$(mktemp -d -t zz-bench.XXXXXX)"
chmod 755 "$work"
trap 'bash "$root/scripts/pg-cluster.sh" stop "$work/pg"; rm -rf "$work"' EXIT
bash "$root/scripts/pg-cluster.sh" start "$work/pg"
# shellcheck disable=SC1091
. "$work/pg/env.sh"
PGOPTIONS="-c client_min_messages=error" bash "$root/scripts/generate-court-records.sh" "$LEADS_DATABASE_URL" 200 --with-schema >/dev/null
mkdir -p "$work/home-bare" "$work/home-program"
cd "$work"  # no .env of a checkout applies

load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
xvfb-run -a -s "-screen 0 1920x1200x24" bash "$root/scripts/with-display.sh" \
  bash "$root/bench/startup.sh" --on-display "$runs" "$seconds" "$work" | tee "$work/runs.txt"
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

echo "[bench] $(nproc) cores, load average $load_before before, $load_after after; $runs runs of each"
awk '
  function median(name, key,   n, i, j, t, v) {
    n = count[name]
    for (i = 1; i <= n; i++) v[i] = value[name, key, i]
    for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  $2 == "failed" { failed[$1]++; next }
  {
    count[$1]++
    for (f = 2; f <= NF; f++) { split($f, kv, "="); value[$1, kv[1], count[$1]] = kv[2] }
  }
  END {
    for (name in failed) printf "[bench] %s: %d failed runs\n", name, failed[name]
    if (!count["bare"] || !count["program"]) exit 1
    split("mapped_ms first_paint_ms finished_ms pss_kb private_kb anon_kb", keys, " ")
    split("window mapped|first paint|first finished screen|idle PSS|idle private memory|idle anonymous PSS", labels, "|")
    printf "%-24s %12s %12s %8s\n", "median", "program", "bare", "ratio"
    for (k = 1; k <= 6; k++) {
      p = median("program", keys[k]); b = median("bare", keys[k])
      unit = keys[k] ~ /_kb$/ ? "MB" : "ms"
      if (unit == "MB") { p /= 1024; b /= 1024 }
      printf "%-24s %9.0f %s %9.0f %s %7.2fx\n", labels[k], p, unit, b, unit, (b > 0 ? p / b : 0)
    }
  }' "$work/runs.txt"
