// The program's variables and constants, and how the workload stays whole under an optimising
// compiler.
//
// Nothing the workload computes is displayed, so a compiler would delete stores nobody reads,
// merge repeated ones and pre-compute expressions made of constants. This is how "nothing skipped,
// nothing folded" is ensured, without putting memory on the workload's chains:
// - every assignment to a program variable is a store that stays: Observed<T>::set stores the bit
//   pattern and then an empty asm reads the variable's memory, so the store can be neither dropped
//   nor merged with the next one; nothing reads it back, and the value just stored feeds the next
//   operation from the register it sits in (the kernel keeps it in a local);
// - every constant enters through Constant<T>::get, an empty asm that claims to change the value in
//   its floating-point register: no instruction and no load on a chain, but the compiler knows
//   nothing of the value, so it folds no expression made of constants, and since the asm is
//   volatile it runs at every get, so nothing computed from a constant is carried from one step to
//   the next;
// - the operations themselves have effects the compiler must keep or results that reach a stored
//   variable, the array or a branch; the census build (VELKRA_CENSUS, tests/census) counts every
//   operation of every statement in every step, and the kernel tests look at the variables between
//   statements.
#pragma once

#include <cstring>

#include "numeric/Arithmetic.h"
#include "numeric/HostValues.h"

template <typename T>
class Observed {
public:
    using Bits = decltype(T::bits);
    using Host = decltype(Numeric::Host::toHost(T{}));
    static_assert(sizeof(Host) == sizeof(Bits));

    constexpr Observed() = default;
    constexpr explicit Observed(T value) : bits_(value.bits) {}

    // A plain load: where a value enters from another part of the program (the driver's counters
    // for the kernel, a test's look between statements).
    T get() const {
        Host host;
        std::memcpy(&host, &bits_, sizeof host);
        return Numeric::Host::fromHost(host);
    }

    // Stores and loads move the host value (the same bits): the compiler then keeps the value that
    // the next operation takes in its floating-point register instead of a general one.
    void set(const T& value) {
        const Host host = Numeric::Host::toHost(value);
        std::memcpy(&bits_, &host, sizeof host);
        asm volatile("" : : "m"(bits_));
    }

private:
    Bits bits_ = 0;
};

template <typename T>
class Constant {
public:
    constexpr explicit Constant(T value) : value_(value) {}

    T get() const {
        return Numeric::Host::fromHost(Numeric::Host::opaque(Numeric::Host::toHost(value_)));
    }

private:
    T value_;
};
