#!/usr/bin/env bash
# How much repeated runs in one process spread against separate processes: the spread (slowest over
# fastest) of RUNS runs made by one `velkra --runs RUNS` beside that of RUNS separate processes of
# `velkra --runs 1`, each run by the monotonic time its record gives. Repeating in one process should
# be no noisier, and is usually quieter (no start-up, caches and the frequency already settled).
#   benchmarks/spread.sh [build directory] [runs, default 20]
set -euo pipefail
build=${1:-build}
runs=${2:-20}
velkra=$build/velkra
[ -x "$velkra" ] || { echo "spread.sh: $velkra is not built (make build)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$velkra" --runs "$runs" --format csv < /dev/null > "$out/one.csv"
for ((i = 1; i <= runs; i++)); do
    "$velkra" --runs 1 --format csv < /dev/null | tail -n 1 >> "$out/separate.csv"
done

# Column 4 of the CSV rows is the monotonic time in nanoseconds.
spread() {
    awk -F, '$1 ~ /^[0-9]+$/ { s = $4 / 1e9; if (n++ == 0 || s < lo) lo = s; if (s > hi) hi = s }
             END { printf "%.3f (%.3f .. %.3f s)", hi / lo, lo, hi }' "$1"
}
echo "spread (max/min) of $runs runs: one process (--runs $runs) $(spread "$out/one.csv")," \
     "separate processes $(spread "$out/separate.csv")"
