// The operation census: in the census build (VELKRA_CENSUS=1) every numeric operation, heap call and
// array store is counted, so a test can prove that each workload step performs all of its work. In
// the ordinary build every count compiles to nothing. A room of its own at the bottom of the house:
// numeric/ and runtime/ count through it, and it uses nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#ifndef VELKRA_CENSUS
#define VELKRA_CENSUS 0
#endif

namespace Census {

enum class Op : std::uint8_t {
    addSingle,
    addDouble,
    subtractSingle,
    subtractDouble,
    multiplySingle,
    multiplyDouble,
    divideSingle,
    divideDouble,
    compareSingle,
    compareDouble,
    toDouble,
    toSingle,
    roundToIntegerSingle,
    roundToIntegerDouble,
    floorSingle,
    sineSingle,
    sineDouble,
    cosineSingle,
    cosineDouble,
    tangentSingle,
    tangentDouble,
    arctangentSingle,
    exponentialSingle,
    exponentialDouble,
    naturalLogSingle,
    naturalLogDouble,
    powerSingle,
    random,
    dimension,
    redimension,
    arrayRelease,
    heapAllocate,
    heapRelease,
    heapCompact,
    arrayStore,
    count_
};

inline constexpr bool enabled = VELKRA_CENSUS != 0;
inline constexpr std::size_t opCount = static_cast<std::size_t>(Op::count_);

using Counts = std::array<std::uint64_t, opCount>;

// "addSingle", "heapCompact", ...: the operation's name as it is written above.
std::string_view nameOf(Op op);

// The counters themselves live in census/Census.cpp.
Counts& counters();

inline void count(Op op) {
    if constexpr (enabled) {
        ++counters()[static_cast<std::size_t>(op)];
    }
}

inline void reset() {
    if constexpr (enabled) {
        counters().fill(0);
    }
}

}  // namespace Census
