#!/usr/bin/env bash
# Throughput and scaling of copies on this machine: `velkra --runs RUNS --copies K` for K = 1, 2, 4
# and 8 (as far as the affinity has the processors), cores and all, one after another, each giving
# its one copy's figure and its rounds'. Prints a row each: the copies, the median round, the
# throughput (copies x runs per second), the scaling over one copy and its share of perfect
# scaling (with their intervals), the fastest and the slowest copy and their processors, and the
# 1-minute load average before and after the series (the machine may be shared: say so).
#   benchmarks/copies.sh [build directory] [runs, default 10]
set -euo pipefail
build=${1:-build}
runs=${2:-10}
velkra=$build/velkra
[ -x "$velkra" ] || { echo "copies.sh: $velkra is not built (make build)" >&2; exit 1; }
command -v python3 > /dev/null || { echo "copies.sh: needs python3 to read the records" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

processors=$(nproc)
asked=()
for k in 1 2 4 8; do
    [ "$k" -le "$processors" ] && asked+=("$k")
done
asked+=(cores all)

echo "velkra --runs $runs --copies K on $processors processors ($(uname -m)," \
     "$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo))"
printf '| %-6s | %-7s | %-24s | %-26s | %-34s | %-16s | %-30s | %-11s |\n' copies one "median round s" \
    "throughput runs/s" "scaling (95 % CI or range)" "share" "fastest / slowest copy" "load 1 min"
printf '|%s|\n' "--------|---------|--------------------------|----------------------------|------------------------------------|------------------|--------------------------------|-------------"
for k in "${asked[@]}"; do
    before=$(cut -d' ' -f1 /proc/loadavg)
    if ! "$velkra" --runs "$runs" --copies "$k" --format json < /dev/null > "$out/$k.json" \
            2> "$out/$k.err"; then
        echo "copies.sh: --copies $k failed:" >&2
        cat "$out/$k.err" >&2
        exit 1
    fi
    after=$(cut -d' ' -f1 /proc/loadavg)
    python3 - "$out/$k.json" "$k" "$before" "$after" <<'PY'
import json, statistics, sys
record = json.load(open(sys.argv[1]))
copies = record["copies"]
s = copies["summary"]
one = statistics.median(r["monotonicSeconds"] for r in record["runs"])
def interval(x, fmt):
    return (fmt % x["value"]) + " (" + (fmt % x["lower"]) + "-" + (fmt % x["upper"]) + ")"
def copy(c):
    return "%d on %d %.4f" % (c["copy"], c["processor"], c["medianSeconds"])
print("| %-6s | %.4f | %-24s | %-26s | %-34s | %-16s | %-30s | %s to %s |" % (
    sys.argv[2] + ("" if sys.argv[2] in ("all", "cores") else "") +
    (" (%d)" % s["copies"] if sys.argv[2] in ("all", "cores") else ""),
    one,
    interval(s["roundSeconds"], "%.4f"),
    interval(s["throughputRunsPerSecond"], "%.2f"),
    interval(s["scaling"], "%.2f") + ("" if s["scaling"]["reachesConfidence"] else " range"),
    interval({k: 100 * v for k, v in s["scalingShare"].items() if k in ("value", "lower", "upper")}, "%.0f"),
    copy(s["fastestCopy"]) + " / " + copy(s["slowestCopy"]),
    sys.argv[3], sys.argv[4]))
PY
done
