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

#include <cstdint>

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
    [[gnu::always_inline]] T get() const { return Numeric::Host::fromHost(*hostView(&bits_)); }

    // Stores and loads move the host value (the same bits) through a float or double view that may
    // alias anything: the compiler then keeps the value that the next operation takes in its
    // floating-point register instead of a general one. No memcpy: under _FORTIFY_SOURCE it is
    // glibc's checking wrapper, which the compiler inlines too late, after the stored local's
    // address has escaped into it; the local is then carried as its integer pattern, through a
    // general register, and a loop that stores its counter here runs several times slower.
    [[gnu::always_inline]] void set(const T& value) {
        *hostView(&bits_) = Numeric::Host::toHost(value);
        asm volatile("" : : "m"(bits_));
    }

private:
    static Numeric::Host::HostSingle* hostView(std::uint32_t* bits) {
        return reinterpret_cast<Numeric::Host::HostSingle*>(bits);
    }
    static const Numeric::Host::HostSingle* hostView(const std::uint32_t* bits) {
        return reinterpret_cast<const Numeric::Host::HostSingle*>(bits);
    }
    static Numeric::Host::HostDouble* hostView(std::uint64_t* bits) {
        return reinterpret_cast<Numeric::Host::HostDouble*>(bits);
    }
    static const Numeric::Host::HostDouble* hostView(const std::uint64_t* bits) {
        return reinterpret_cast<const Numeric::Host::HostDouble*>(bits);
    }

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
