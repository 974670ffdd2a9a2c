// Storage the optimiser must treat as observed.
//
// The workload computes values that nothing displays, and the benchmark measures exactly that work.
// An optimising compiler would delete stores nobody reads, merge repeated ones and pre-compute
// expressions made of constants. Every program variable and every workload constant is therefore
// held in an Observed<T>: its bit pattern sits in volatile storage, so each read is a real load and
// each write a real store, in program order, and nothing computed from them can be folded away.
#pragma once

#include <cstdint>

template <typename T>
class Observed {
public:
    using Bits = decltype(T::bits);

    constexpr Observed() = default;
    constexpr explicit Observed(T value) : bits_(value.bits) {}

    T get() const { return T{bits_}; }
    void set(T value) { bits_ = value.bits; }

private:
    volatile Bits bits_ = 0;
};
