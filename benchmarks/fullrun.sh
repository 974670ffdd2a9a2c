#!/usr/bin/env bash
# A whole redirected run of velkra against the plain rendition's whole run (benchmarks/plain_fullrun),
# alternately, in the same minute: prints each run's reported seconds, the medians and their ratio
# against the target. Usage: benchmarks/fullrun.sh [build directory] [runs of each, default 5]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
target=1.3
velkra=$build/velkra
plain=$build/benchmarks/plain_fullrun
for program in "$velkra" "$plain"; do
    [ -x "$program" ] || { echo "fullrun: $program is not built (make build)" >&2; exit 1; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The seconds a run reports on its last line, "Result: <seconds>".
reported() { tr -d '\r' <"$1" | sed -n 's/^Result: *\([0-9.]*\) *$/\1/p' | tail -n 1; }

velkraSeconds=()
plainSeconds=()
for ((i = 1; i <= runs; i++)); do
    # setsid and no input: with no terminal to watch, the final wait ends by itself.
    setsid "$velkra" >"$out/velkra.txt" </dev/null
    "$plain" >"$out/plain.txt" </dev/null
    v=$(reported "$out/velkra.txt")
    p=$(reported "$out/plain.txt")
    [ -n "$v" ] && [ -n "$p" ] || { echo "fullrun: no result line" >&2; exit 1; }
    velkraSeconds+=("$v")
    plainSeconds+=("$p")
    echo "run $i: velkra $v s, plain $p s"
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mv=$(median "${velkraSeconds[@]}")
mp=$(median "${plainSeconds[@]}")
awk -v v="$mv" -v p="$mp" -v t="$target" -v n="$runs" 'BEGIN {
    r = v / p
    printf "full run, median of %d each: velkra %.3f s, plain %.3f s, ratio %.2f (target %.2f)%s\n",
           n, v, p, r, t, (r <= t) ? "" : ", above target"
}'
