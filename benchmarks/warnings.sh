#!/usr/bin/env bash
# How often each warning of a record fires, quiet and disturbed. Four conditions, round robin, each
# series `taskset -c P velkra --runs RUNS --format json` on one processor P:
#   quiet             nothing of ours beside it
#   same-processor    a busy loop pinned to P (benchmarks/Hog.cpp, spin)
#   other-processor   a busy loop pinned to another processor Q
#   memory-bandwidth  two 128 MiB buffers copied back and forth on Q (Hog.cpp, stream)
# P and Q are the two processors idle the most over two seconds before the series (PROCESSOR=n and
# OTHER=n choose them). Prints one line a series, then the table: each warning fired in k of n
# series, the series that warned at all, the runs' spread (slowest / fastest - 1; median and range
# over the series), how many series spread more than 10 % and how many of those warned, and the
# evidence the records hold (median over the series of each record's median on-processor share,
# run-queue wait share and steal share, and the chain's moved and spread shares). The machine's
# load average at the start of the series is printed beside it: the machine may be busy with other
# work.
#   benchmarks/warnings.sh [build directory] [series per condition, default 10] [runs, default 10]
# KEEP=DIR keeps every record in DIR.
set -euo pipefail
build=${1:-build}
series=${2:-10}
runs=${3:-10}
velkra=$build/velkra
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$velkra" ] || { echo "warnings.sh: $velkra is not built (make build)" >&2; exit 1; }
command -v jq >/dev/null || { echo "warnings.sh: needs jq" >&2; exit 1; }
out=$(mktemp -d)
hog=
stop_hog() {
    if [ -n "$hog" ]; then
        kill "$hog" 2>/dev/null || true
        wait "$hog" 2>/dev/null || true
        hog=
    fi
}
trap 'stop_hog; rm -rf "$out"' EXIT
${CXX:-c++} -O2 -std=c++17 -o "$out/hog" "$here/Hog.cpp"

# Each processor's idle ticks (idle + iowait) over two seconds, most idle first.
idle() { awk '/^cpu[0-9]/ { print substr($1, 4), $5 + $6 }' /proc/stat | sort -k1,1; }
idle >"$out/idle.0"
sleep 2
idle >"$out/idle.1"
join "$out/idle.0" "$out/idle.1" | awk '{ print $1, $3 - $2 }' | sort -k2,2nr >"$out/idle"
processor=${PROCESSOR:-$(awk 'NR == 1 { print $1 }' "$out/idle")}
other=${OTHER:-$(awk -v p="$processor" '$1 != p { print $1; exit }' "$out/idle")}
echo "processor $processor for the runs, $other for the other-processor hogs;" \
     "idle ticks of the last 2 s: $(tr '\n' ' ' <"$out/idle")"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

conditions=(quiet same-processor other-processor memory-bandwidth)
start_hog() {
    case $1 in
    quiet) ;;
    same-processor) taskset -c "$processor" "$out/hog" spin 120 & hog=$! ;;
    other-processor) taskset -c "$other" "$out/hog" spin 120 & hog=$! ;;
    memory-bandwidth) taskset -c "$other" "$out/hog" stream 120 & hog=$! ;;
    esac
    # The stream hog fills its buffers first.
    [ "$1" = quiet ] || sleep 0.5
}

# One line a series: condition, warnings (or -), spread, on-processor share, run-queue wait share,
# steal share, the chain's moved share (largest - smallest) and spread (10th to 90th percentile),
# the 1-minute load average at the start. A share the record
# does not hold is "-".
summary='
  def median: sort | if length == 0 then null
      elif length % 2 == 1 then .[length / 2 | floor]
      else (.[length / 2 - 1] + .[length / 2]) / 2 end;
  def share(f): [.runs[] | f as $x | if $x == null then empty else $x / .monotonicNanoseconds end]
      | median;
  def shown: if . == null then "-" else (. * 10000 | round / 10000 | tostring) end;
  [.runs[].monotonicNanoseconds] as $t
  | [$condition,
     ([.warnings[].code] | if length == 0 then "-" else join(",") end),
     (($t | max) / ($t | min) - 1 | shown),
     ([.runs[].onProcessorShare] | median | shown),
     (share(.runQueueWaitNanoseconds) | shown),
     (share(.stealNanoseconds) | shown),
     (.summary.chainMovedShare | shown),
     (.summary.chainSpreadShare | shown),
     (.host.loadAverageStart[0] | shown)]
  | join(" ")'

for ((round = 1; round <= series; round++)); do
    for condition in "${conditions[@]}"; do
        record=$out/$condition.$round.json
        start_hog "$condition"
        taskset -c "$processor" "$velkra" --runs "$runs" --format json </dev/null >"$record" \
            2>/dev/null || true
        stop_hog
        if [ -n "${KEEP:-}" ]; then
            mkdir -p "$KEEP"
            cp "$record" "$KEEP/"
        fi
        jq -r --arg condition "$condition" "$summary" "$record" | tee -a "$out/series"
    done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

echo
echo "| condition | busy-machine | clock-moved | outliers | other warnings | any warning |" \
     "spread, median (range) | spread > 10 % | of those, warned | on processor | run-queue wait |" \
     "steal | chain moved | chain spread | load average |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
for condition in "${conditions[@]}"; do
    awk -v c="$condition" '
        function median(a, n,    i, j, t) {
            if (n == 0) return "-"
            for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) {
                t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        function keep(a, k, v) { if (v != "-") { a[++k] = v + 0 } return k }
        $1 == c {
            n++
            split($2, codes, ",")
            warned = $2 != "-"
            other = 0
            for (i in codes) {
                if (codes[i] == "busy-machine") busy++
                else if (codes[i] == "clock-moved") moved++
                else if (codes[i] == "outliers") outliers++
                else if (codes[i] != "-") other = 1
            }
            others += other
            any += warned
            s = $3 + 0
            spread[n] = s
            if (n == 1 || s < lo) lo = s
            if (s > hi) hi = s
            if (s > 0.10) { wide++; wideWarned += warned }
            ko = keep(on, ko, $4); kw = keep(wait, kw, $5); ks = keep(steal, ks, $6)
            km = keep(chain, km, $7); kp = keep(chainSpread, kp, $8)
            if (n == 1 || $9 + 0 < loadLo) loadLo = $9 + 0
            if ($9 + 0 > loadHi) loadHi = $9 + 0
        }
        END {
            if (n == 0) exit
            printf "| %s | %d of %d | %d of %d | %d of %d | %d of %d | %d of %d |", c, busy, n,
                moved, n, outliers, n, others, n, any, n
            printf " %.1f %% (%.1f .. %.1f %%) | %d | %d |", median(spread, n) * 100, lo * 100,
                hi * 100, wide, wideWarned
            printf " %s | %s | %s | %s | %s | %.1f .. %.1f |\n", median(on, ko), median(wait, kw),
                median(steal, ks), median(chain, km), median(chainSpread, kp), loadLo, loadHi
        }' "$out/series"
done
