#!/usr/bin/env bash
# What a packager's flags do to a full run. Builds the program alone (no tests, no benchmarks) once
# with the release preset's flags and once with each distribution's or compiler's usual flags below,
# the project's floating-point flags after them as CMake adds them, in BUILD/<name>; then runs every
# build's `velkra --warmup 1 --runs RUNS --format csv` on one processor (taskset), round robin,
# ROUNDS times, each round starting one build further on. The release build runs twice in every
# round ("release again"): two processes of the same binary show what the noise alone gives.
# Prints each round's medians, then for each build the median over the rounds of its median over
# the release build's in the same round, the range of those ratios, the median seconds and the
# kernel state digest; every build must report the release build's digest (else exit 1).
#   benchmarks/buildFlags.sh [build directory, default build-flags] [rounds, default 11; 0 builds alone]
# CPU=n pins to processor n (default the last one); JOBS=n builds with n jobs (default 4); RUNS=n
# runs each process n times (default 3); ONLY="name ..." builds and runs those alone beside release.
set -euo pipefail
build=${1:-build-flags}
rounds=${2:-11}
runs=${RUNS:-3}
cpu=${CPU:-$(($(nproc) - 1))}
jobs=${JOBS:-4}
source=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir -p "$build"
dirs=$(cd "$build" && pwd)

# name | compiler | CXXFLAGS | LDFLAGS. Debian's come from dpkg-buildflags, with CPPFLAGS folded in
# as Debian's helpers pass them to CMake; the others are what those distributions' build macros
# give (Fedora's redhat-rpm-config, Ubuntu 24.04's dpkg, Arch's makepkg.conf), without the
# machine-specific -march/-mtune they add.
debian() { DEB_BUILD_MAINT_OPTIONS=$1 dpkg-buildflags --get "$2"; }
flagSets=()
if command -v dpkg-buildflags >/dev/null; then
    flagSets+=("debian|g++|$(debian '' CPPFLAGS) $(debian '' CXXFLAGS)|$(debian '' LDFLAGS)")
    flagSets+=("debian-hardened|g++|$(debian hardening=+all CPPFLAGS) $(debian hardening=+all CXXFLAGS)|$(debian hardening=+all LDFLAGS)")
else
    echo "buildFlags.sh: no dpkg-buildflags, so no Debian builds" >&2
fi
flagSets+=(
    "fedora|g++|-O2 -flto=auto -ffat-lto-objects -fexceptions -g -grecord-gcc-switches -pipe -Wall -Wp,-D_FORTIFY_SOURCE=3 -Wp,-D_GLIBCXX_ASSERTIONS -fstack-protector-strong -fasynchronous-unwind-tables -fstack-clash-protection -fcf-protection|-flto=auto -ffat-lto-objects -Wl,-z,relro -Wl,--as-needed -Wl,-z,now"
    "ubuntu|g++|-O2 -D_FORTIFY_SOURCE=3 -fno-omit-frame-pointer -mno-omit-leaf-frame-pointer -fstack-protector-strong -fstack-clash-protection -fcf-protection -Wformat -Werror=format-security|-Wl,-Bsymbolic-functions -Wl,-z,relro -Wl,-z,now"
    "arch|g++|-O2 -pipe -fno-plt -fexceptions -Wp,-D_FORTIFY_SOURCE=3 -Wformat -Werror=format-security -fstack-clash-protection -fcf-protection -Wp,-D_GLIBCXX_ASSERTIONS|-Wl,-O1 -Wl,--sort-common -Wl,--as-needed -Wl,-z,relro -Wl,-z,now"
    "clang-O2|clang++|-O2|"
    "O3-native|g++|-O3 -march=native|"
    "Os|g++|-Os|"
)

names=(release)
echo "building in $dirs:"
(cd "$source" && cmake --preset release -B "$dirs/release" >/dev/null)
cmake --build "$dirs/release" -j "$jobs" --target velkra >/dev/null
echo "  release: the release preset (-O2 -DNDEBUG)"
for set in "${flagSets[@]}"; do
    IFS='|' read -r name compiler cxxflags ldflags <<<"$set"
    if [ -n "${ONLY:-}" ] && [[ " $ONLY " != *" $name "* ]]; then
        continue
    fi
    # Build type None: the flags given are all there is, as a distribution's build uses it. Given
    # on the command line, they replace what an earlier run left in the cache.
    cmake -S "$source" -B "$dirs/$name" -G Ninja -DCMAKE_BUILD_TYPE=None \
        -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_CXX_FLAGS="$cxxflags" \
        -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DVELKRA_BUILD_TESTS=OFF \
        -DVELKRA_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$dirs/$name" -j "$jobs" --target velkra >/dev/null
    echo "  $name: $compiler $cxxflags${ldflags:+; LDFLAGS $ldflags}"
    names+=("$name")
done
names+=(releaseagain)
[ "$rounds" -gt 0 ] || exit 0

# One process of one build: its runs' monotonic seconds, one a line, in out/NAME.ROUND, and its
# kernel state digest in out/NAME.digest.
measure() {
    local name=$1 round=$2
    taskset -c "$cpu" "$dirs/${name%again}/velkra" --warmup 1 --runs "$runs" --format csv \
        </dev/null >"$out/$name.csv" 2>/dev/null
    awk -F, 'NR > 1 { printf "%.9f\n", $4 / 1e9 }' "$out/$name.csv" >"$out/$name.$round"
    awk -F, 'NR > 1 { print $5 }' "$out/$name.csv" | sort -u >"$out/$name.digest"
    [ -s "$out/$name.$round" ] || { echo "buildFlags.sh: build $name gave no record" >&2; exit 1; }
}
median() { sort -g "$@" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { sort -g "$@" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.3f-%.3f", lo, hi }'; }
load() { cut -d' ' -f1 /proc/loadavg; }

echo "processor $cpu of $(nproc); $rounds rounds of ${#names[@]} processes, each --warmup 1 --runs $runs"
for ((round = 1; round <= rounds; round++)); do
    before=$(load)
    for ((i = 0; i < ${#names[@]}; i++)); do
        measure "${names[$(((i + round - 1) % ${#names[@]}))]}" "$round"
    done
    line="round $round (load $before .. $(load)):"
    reference=$(median "$out/release.$round")
    for name in "${names[@]}"; do
        m=$(median "$out/$name.$round")
        line+=" ${name/again/ again} $(printf '%.3f' "$m")"
        awk -v m="$m" -v r="$reference" 'BEGIN { printf "%.6f\n", m / r }' >>"$out/$name.ratios"
        cat "$out/$name.$round" >>"$out/$name.all"
    done
    echo "$line s"
done

expected=$(cat "$out/release.digest")
status=0
echo
printf '| %-16s | %-34s | %-7s | %s |\n' build "full run / release (median, range)" "seconds" digest
printf '|%s|%s|%s|%s|\n' ------------------ ------------------------------------ --------- ------------------
for name in "${names[@]}"; do
    digest=$(paste -sd' ' "$out/$name.digest")
    if [ "$digest" != "$expected" ]; then
        digest+=" (not $expected)"
        status=1
    fi
    printf '| %-16s | %-34s | %-7s | %s |\n' "${name/again/ again}" \
        "$(printf '%.3f' "$(median "$out/$name.ratios")") ($(range "$out/$name.ratios"))" \
        "$(printf '%.3f' "$(median "$out/$name.all")")" "$digest"
done
[ "$status" -eq 0 ] || echo "buildFlags.sh: a build computed a different kernel state" >&2
exit "$status"
