#!/usr/bin/env bash
# How far the placement of the program's code alone moves a full run. Builds the program four times,
# release build and the program only, with VELKRA_CODE_SHIFT 0, 16, 32 and 48 (unused code in front
# of the program's own, benchmarks/CodeShift.cpp), checks that every function of the program's text
# moved by exactly the shift and that each build reports the same kernel state digest, then runs
# `velkra --warmup 1 --runs RUNS --format json` of each build on one processor (taskset), round
# robin, ROUNDS times, each round starting one build further on. The shift-0 build runs twice in
# every round ("0 again"): two processes of the same binary show what the noise alone gives.
# Prints each round's medians and spread, then the median of all runs of each build and the spread
# of those medians (largest over smallest, less 1) beside that of the two shift-0 series.
#   benchmarks/codeShift.sh [build directory] [runs per process, default 1] [rounds, default 30]
# CPU=n pins to processor n (default the last one); JOBS=n builds with n jobs (default 6); RAW=FILE
# appends every run to FILE as "build round seconds".
set -euo pipefail
build=${1:-build}
runs=${2:-1}
rounds=${3:-30}
cpu=${CPU:-$(($(nproc) - 1))}
jobs=${JOBS:-6}
source=$(cd "$(dirname "$0")/.." && pwd)
shifts=(0 16 32 48)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir -p "$build/codeShift"
dirs=$(cd "$build/codeShift" && pwd)

for shift in "${shifts[@]}"; do
    dir=$dirs/$shift
    (cd "$source" && cmake --preset release -B "$dir" -DVELKRA_CODE_SHIFT="$shift" >/dev/null)
    cmake --build "$dir" -j "$jobs" --target velkra >/dev/null
done

# Every function in the text section (nm's t, T, w, W) of one build, "address name", by address.
functions() { nm -n --defined-only "$1" | awk '$2 ~ /^[tTwW]$/ { print $1, $3 }'; }
# The program's text after the start-up code (from main.o on) moves by the shift; the start-up
# files' code, main and the other start-up functions (.text.startup) and the cold parts of
# functions (.text.unlikely), all before it, stay. So the two lists pair line by line.
functions "$dirs/0/velkra" >"$out/functions.0"
for shift in "${shifts[@]:1}"; do
    functions "$dirs/$shift/velkra" >"$out/functions.$shift"
    moved=0 stayed=0
    while read -r a name b other; do
        [ "$name" = "$other" ] || { echo "codeShift.sh: shift $shift: $other where $name was" >&2; exit 1; }
        case $((0x$b - 0x$a)) in
        "$shift") moved=$((moved + 1)) ;;
        0) stayed=$((stayed + 1)) ;;
        *) echo "codeShift.sh: shift $shift: $name moved by $((0x$b - 0x$a)) bytes" >&2; exit 1 ;;
        esac
    done < <(paste -d' ' "$out/functions.0" "$out/functions.$shift")
    for hot in _ZN14WorkloadKernel4stepEv _ZN14WorkloadKernel4fillEv; do
        a=$(awk -v n="$hot" '$2 == n { print $1 }' "$out/functions.0")
        b=$(awk -v n="$hot" '$2 == n { print $1 }' "$out/functions.$shift")
        [ $((0x$b - 0x$a)) -eq "$shift" ] || { echo "codeShift.sh: $hot did not move by $shift" >&2; exit 1; }
    done
    echo "shift $shift: $moved functions moved by $shift bytes (WorkloadKernel::step and fill among" \
        "them), $stayed stayed (start-up and cold code)"
done

# One process of one build: its runs' monotonic seconds, one a line, in out/NAME.ROUND; the record's
# digest must be that of the shift-0 build.
measure() {
    local name=$1 binary=$2 round=$3 digest start cpuTimes
    start=$(date +%s%N)
    cpuTimes=$(taskset -c "$cpu" "$binary" --warmup 1 --runs "$runs" --format json </dev/null \
        >"$out/$name.$round.json"; times)
    # The share of its wall time the process was on a processor: its user and system time (the
    # children's line of `times`, "1m2.5s 0m0.1s") over the wall time.
    tail -n 1 <<<"$cpuTimes" | awk -v wall=$(($(date +%s%N) - start)) '{
        split($1, u, /[ms]/); split($2, k, /[ms]/); print (u[1] * 60 + u[2] + k[1] * 60 + k[2]) / (wall / 1e9) }' \
        >>"$out/$name.share"
    digest=$(sed -n 's/^  "kernelStateDigest": "\([0-9a-f]*\)".*/\1/p' "$out/$name.$round.json")
    if [ -z "$digest" ]; then
        echo "codeShift.sh: build $name gave no record" >&2
        exit 1
    elif [ -z "${expected:-}" ]; then
        expected=$digest
    elif [ "$digest" != "$expected" ]; then
        echo "codeShift.sh: build $name did different work (kernel state digest $digest, not $expected)" >&2
        exit 1
    fi
    sed -n 's/^ *"monotonicNanoseconds": \([0-9]*\).*/\1/p' "$out/$name.$round.json" |
        awk '{ printf "%.9f\n", $1 / 1e9 }' >"$out/$name.$round"
    cat "$out/$name.$round" >>"$out/$name.all"
    [ -z "${RAW:-}" ] || awk -v n="$name" -v r="$round" '{ print n, r, $1 }' "$out/$name.$round" >>"$RAW"
}
median() { sort -g "$@" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { sort -g "$@" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.3f .. %.3f", lo, hi }'; }
spread() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.1f %%", (hi / lo - 1) * 100 }'; }
load() { cut -d' ' -f1 /proc/loadavg; }

names=(0 16 32 48 "0again")
binaryOf() { echo "$dirs/${1%again}/velkra"; }
echo "processor $cpu of $(nproc); $rounds rounds of ${#names[@]} processes, each --warmup 1 --runs $runs"
for ((round = 1; round <= rounds; round++)); do
    before=$(load)
    for ((i = 0; i < ${#names[@]}; i++)); do
        name=${names[$(((i + round - 1) % ${#names[@]}))]}
        measure "$name" "$(binaryOf "$name")" "$round"
    done
    line="round $round (load $before .. $(load)):"
    medians=()
    for name in "${names[@]}"; do
        m=$(median "$out/$name.$round")
        [ "$name" = 0again ] || medians+=("$m")
        line+=" ${name/again/ again} $(printf '%.3f' "$m")"
    done
    echo "$line s; spread of the shifts $(spread "${medians[@]}")," \
        "0 against 0 again $(spread "$(median "$out/0.$round")" "$(median "$out/0again.$round")")"
done

medians=() fastest=()
echo "all $rounds rounds, $((runs * rounds)) runs of each (median, range in s; the median process's share):"
for name in "${names[@]}"; do
    m=$(median "$out/$name.all")
    [ "$name" = 0again ] || { medians+=("$m"); fastest+=("$(sort -g "$out/$name.all" | head -n 1)"); }
    printf '  shift %-8s %.3f  (%s), on a processor %.0f %% of the time\n' "${name/again/ again}" "$m" \
        "$(range "$out/$name.all")" "$(awk '{ print $1 * 100 }' "$out/$name.share" | median)"
done
echo "spread of the four shifts' medians $(spread "${medians[@]}")," \
    "of the same build twice $(spread "$(median "$out/0.all")" "$(median "$out/0again.all")");" \
    "kernel state digest $expected in every build"
echo "spread of the four shifts' fastest runs $(spread "${fastest[@]}"), of the same build twice" \
    "$(spread "$(sort -g "$out/0.all" | head -n 1)" "$(sort -g "$out/0again.all" | head -n 1)")"
