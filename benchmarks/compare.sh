#!/usr/bin/env bash
# What `velkra compare` costs: two records of 10,000 runs each (made up here in the form --runs
# writes, every field of a run present, times spread over +-10 %) against two of 20 runs, which
# stand for the fixed cost of starting the program and reading a record. Five of each, alternately;
# the medians of the elapsed seconds and the largest peak resident memory, from /usr/bin/time.
#   benchmarks/compare.sh [build directory] [runs, default 10000]
set -euo pipefail
build=${1:-build}
runs=${2:-10000}
velkra=$build/velkra
[ -x "$velkra" ] || { echo "compare.sh: $velkra is not built (make build)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "compare.sh: needs /usr/bin/time (Debian package time)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# record FILE RUNS SECONDS SEED
record() {
    awk -v runs="$2" -v seconds="$3" -v seed="$4" 'BEGIN {
        srand(seed)
        printf "{\n  \"schemaVersion\": 1,\n  \"label\": null,\n"
        printf "  \"program\": {\"name\": \"velkra\", \"version\": \"1.0.0\"},\n"
        printf "  \"build\": {\"compiler\": \"GCC\", \"compilerVersion\": \"12.2.0\", \"buildType\": \"Release\", \"flags\": \"-O2\", \"architecture\": \"x86_64\"},\n"
        printf "  \"host\": {\"cpu\": \"Test CPU\", \"processors\": 8, \"processorsAvailable\": 8, \"kernel\": \"Linux 6.1.0\"},\n"
        printf "  \"started\": \"2026-12-26T10:00:00Z\",\n  \"kernelStateDigest\": \"31b26b3b9a8d93f7\",\n"
        printf "  \"complete\": true,\n  \"warnings\": [],\n  \"runs\": [\n"
        for (i = 1; i <= runs; i++) {
            ns = int(seconds * 1e9 * (0.9 + 0.2 * rand()))
            printf "    {\n      \"run\": %d,\n      \"resultText\": \".5\",\n      \"resultSeconds\": 0.5,\n", i
            printf "      \"monotonicNanoseconds\": %d,\n      \"monotonicSeconds\": %.9f,\n", ns, ns / 1e9
            printf "      \"kernelStateDigest\": \"31b26b3b9a8d93f7\",\n      \"outlier\": false,\n"
            printf "      \"userCpuSeconds\": 0.49,\n      \"systemCpuSeconds\": 0.001,\n"
            printf "      \"involuntaryContextSwitches\": 3,\n      \"processorAtStart\": 2,\n      \"processorAtEnd\": 2,\n"
            printf "      \"chainNanosecondsPerAdditionBefore\": 0.7,\n      \"chainNanosecondsPerAdditionAfter\": 0.71,\n"
            printf "      \"chainUnits\": 700000000.5,\n      \"onProcessorShare\": 0.98\n    }%s\n", i < runs ? "," : ""
        }
        printf "  ]\n}\n"
    }' > "$1"
}
record "$out/a.json" "$runs" 0.50 1
record "$out/b.json" "$runs" 0.48 2
record "$out/a20.json" 20 0.50 3
record "$out/b20.json" 20 0.48 4

measure() {
    /usr/bin/time -f "%e %M" -o "$out/time" "$velkra" compare "$1" "$2" > /dev/null
    cat "$out/time"
}
for i in 1 2 3 4 5; do
    measure "$out/a.json" "$out/b.json" >> "$out/large"
    measure "$out/a20.json" "$out/b20.json" >> "$out/small"
done
summary() {
    sort -n "$1" | awk '{ t[NR] = $1; if ($2 > m) m = $2 } END { printf "%.3f s (%.3f .. %.3f), peak %.1f MiB", t[3], t[1], t[5], m / 1024 }'
}
echo "compare of two records of $runs runs ($(du -k "$out/a.json" | cut -f1) KiB each): $(summary "$out/large");" \
     "of two of 20 runs: $(summary "$out/small")"
