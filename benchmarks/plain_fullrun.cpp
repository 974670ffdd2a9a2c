// The plain rendition's whole run, for benchmarks/fullrun.sh to set against `velkra > out.txt`: the
// banner, the timed phase with one progress line per pass, a blank line and "Result: " with the
// elapsed seconds, written to standard output as lines ending in CR LF. The workload is
// benchmarks/PlainWorkload.h (which says how it is kept honest); output goes through stdio's
// buffer, as a plain program's would.
#include <chrono>
#include <cstdio>

#include "PlainWorkload.h"

int main() {
    std::fputs("Velkra (plain rendition)\r\n", stdout);
    std::fputs("The same workload on host float and double with the C maths library\r\n", stdout);
    std::fputs("\r\n", stdout);
    Plain::start();
    const auto start = std::chrono::steady_clock::now();
    Plain::timedPhase(
        [](float value) { std::printf("Progress: %g %%  \r\n", static_cast<double>(value)); });
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("\r\nResult: %.5f\r\n", elapsed.count());
    return 0;
}
