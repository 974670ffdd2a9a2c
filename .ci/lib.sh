# shellcheck shell=bash
# Shell functions the CI scripts share (sourced, not run).

# configure PRESET [CMAKE-OPTION...]: configures the CMake preset (CMakePresets.json) and prints its
# build directory, as CMake itself names it, so that no script keeps a second list of the presets'
# directories.
configure() {
    local out dir
    out=$(cmake --preset "$@") || { echo "$out" >&2; return 1; }
    dir=$(sed -n 's/^-- Build files have been written to: //p' <<<"$out" | tail -1)
    [ -n "$dir" ] || { echo "$out" >&2; echo "cmake --preset $* named no build directory" >&2; return 1; }
    echo "$dir"
}

# kernel_digest COMMAND...: the kernel's state digest that the test binary COMMAND (with an emulator
# before it, for a cross build) prints, or nothing. A digest other than the frozen one fails the
# test, which a comparison of the printed digests then reports.
kernel_digest() {
    { "$@" --gtest_filter='Kernel.StateDigestForComparingBuilds' || true; } |
        sed -n 's/^kernel state digest after [0-9]* steps: \([0-9a-f]*\)$/\1/p'
}

# build_digests DIR: one line of the digests that the build in DIR computes: the kernel's state,
# every 4099th Single pattern through each math function, and 2^20 seeded inputs of power and each
# Double function (name=digest words). Two builds computing the same bits print the same line.
build_digests() {
    local dir=$1
    kernel_digest "$dir/tests/velkra_bench_tests"
    "$dir/tools/sweep/velkra_sweep" digest | tr -s ' ' '=' | tr '\n' ' '
    "$dir/tools/sweep/velkra_sweep" digest sampled 1048576 | sed 's/ (.*//' | tr -s ' ' '=' | tr '\n' ' '
}
