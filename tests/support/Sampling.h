// How finely the longest numeric tests sample their inputs. A cross job that runs the tests under
// an emulator on few processors sets VELKRA_TEST_SAMPLING=coarse; those tests then take about an
// eighth of their inputs (Differential a quarter). x86-64 and the one emulated host that keeps the
// full sampling run them whole, and the cross job compares every math function's bits with
// x86-64's besides.
#pragma once

#include <cstdlib>
#include <string_view>

namespace TestSupport {

inline bool coarseSampling() {
    const char* sampling = std::getenv("VELKRA_TEST_SAMPLING");
    return sampling != nullptr && std::string_view(sampling) == "coarse";
}

}  // namespace TestSupport
