// The strict arithmetic of Single and Double: the fast path that the program uses. It runs on the
// host's IEEE binary32/binary64 hardware and corrects the hardware's answer wherever the numeric
// model differs from IEEE: operands with exponent field 0 are zero, a sum of operands whose exponents
// lie far apart returns the larger one, results too small for a normal value are +0 (for products and
// quotients decided before rounding), results too large raise Overflow, and there are no infinities,
// NaNs or subnormals. Each operation makes one or two cheap tests on the bit patterns and hands the
// rare cases to the careful paths of numeric/detail/HostArithmetic.h.
//
// The functions are inline because the workload calls them about 900 million times a run.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "census/Census.h"
#include "errors/ErrorCode.h"
#include "errors/Raise.h"
#include "numeric/Fields.h"
#include "numeric/Types.h"
#include "numeric/detail/HostArithmetic.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#else
#include <optional>

#include "numeric/detail/PortableRounding.h"
#endif

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4,
              "the fast path needs IEEE binary32 floats");
static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8,
              "the fast path needs IEEE binary64 doubles");
static_assert(std::numeric_limits<float>::round_style == std::round_to_nearest,
              "the fast path needs round-to-nearest floats");
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "the fast path needs FLT_EVAL_METHOD 0 (no extended-precision intermediates)"
#endif
#if defined(__FAST_MATH__)
#error "the fast path must not be built with -ffast-math"
#endif

namespace Numeric {

// The fast path computes with the host's binary32/binary64 instructions, which must round to nearest,
// ties to even. prepareHost() puts the host in that state (and turns off flushing of subnormals,
// which no result depends on); start-up calls it once before any arithmetic. hostIsPrepared() says
// whether the host is in that state now.
void prepareHost();
bool hostIsPrepared();

// ---- widening and narrowing ----
// Each operation works on the host values of its operands (Host::toHost) and gives the host's
// result back as a pattern (Host::fromHost) that stays in its floating-point register for the next
// operation; the tests that send rare cases the careful way read a copy of a pattern
// (Host::bitsOf) and branch beside the chain.

// A normal Single widens exactly on the host. A zero pattern (a host zero or subnormal) becomes +0,
// and a pattern with an all-ones exponent field keeps its sign, the all-ones field and its fraction,
// so that a comparison still meets it as it was: both by the fields, since what the host's widening
// makes of an all-ones pattern is the host's own (x86 and ARM set the quiet bit, RISC-V gives its
// one default pattern).
[[gnu::always_inline]] inline Double toDouble(const Single& x) {
    Census::count(Census::Op::toDouble);
    const float f = Host::toHost(x);
    if (Host::isZeroOrAllOnes(Single{Host::bitsOf(f)})) [[unlikely]] {
        return Host::widenedByFields(Single{Host::bitsOf(f)});
    }
    return Host::fromHost(static_cast<double>(f));
}
[[gnu::always_inline]] inline Double toDouble(const Double& x) { return x; }

[[gnu::always_inline]] inline Single toSingle(const Double& x) {
    Census::count(Census::Op::toSingle);
    const double d = Host::toHost(x);
    if (Fields::isZero(Double{Host::bitsOf(d)})) [[unlikely]] {
        return Single{0};
    }
    const double magnitude = std::fabs(d);
    constexpr double smallest = Format<Single>::smallestNormal;
    if (magnitude < smallest) [[unlikely]] {
        // Rounded to 24 bits, values from the midpoint below 2^-126 upwards become 2^-126 (a tie
        // goes to its even significand); the rest is too small for a normal Single. Below 2^-126
        // the 24-bit values lie 2^-150 apart, so the midpoint is 2^-151 under it.
        constexpr double halfUnitBelow =
            smallest /
            static_cast<double>(std::uint64_t{1} << (Format<Single>::significandBits + 1));
        if (magnitude >= smallest - halfUnitBelow) {
            return Fields::pack<Single>(std::signbit(d), 1, 0);
        }
        return Single{0};
    }
    return Host::checkedResult(static_cast<float>(d));
}
[[gnu::always_inline]] inline Single toSingle(const Single& x) { return x; }

// ---- the arithmetic operations and the comparison ----
// Each takes its operands in either format. Where the formats differ, the Single operand is widened
// first (counted as a widening) and the operation is the Double one: the result is Double as soon as
// one operand is.

template <FloatFormat A, FloatFormat B>
using ResultOf =
    std::conditional_t<std::same_as<A, Double> || std::same_as<B, Double>, Double, Single>;

namespace Host {

// An operand in the format T of its operation: the operand itself where it has that format, so
// that no copy of a pattern is made (a copied pattern may be carried in a general register instead
// of the floating-point one), or its widening.
template <FloatFormat T, FloatFormat A>
[[gnu::always_inline]] inline decltype(auto) widened(const A& x) {
    if constexpr (std::same_as<T, A>) {
        return (x);
    } else {
        return toDouble(x);
    }
}

// The census entry of an operation done in format T.
template <FloatFormat T>
constexpr Census::Op counted(Census::Op single, Census::Op dbl) {
    return std::same_as<T, Single> ? single : dbl;
}

// The product or quotient of two values of one format: the host's, unless an operand is a zero
// pattern or the result's exponent field lies outside 2..max-1 (keptProduct).
template <FloatFormat T>
[[gnu::always_inline]] inline T product(const T& a, const T& b) {
    using H = typename Format<T>::HostType;
    const H x = toHost(a);
    const H y = toHost(b);
    if (Fields::isZero(T{bitsOf(x)}) || Fields::isZero(T{bitsOf(y)})) [[unlikely]] {
        return productCarefully(x, y);
    }
    const H r = x * y;
    if (!keptProduct(r)) [[unlikely]] {
        return productCarefully(x, y);
    }
    return fromHost(r);
}

template <FloatFormat T>
[[gnu::always_inline]] inline T quotient(const T& a, const T& b) {
    using H = typename Format<T>::HostType;
    const H x = toHost(a);
    const H y = toHost(b);
    if (Fields::isZero(T{bitsOf(x)}) || Fields::isZero(T{bitsOf(y)})) [[unlikely]] {
        return quotientCarefully(x, y);
    }
    const H r = x / y;
    if (!keptProduct(r)) [[unlikely]] {
        return quotientCarefully(x, y);
    }
    return fromHost(r);
}

// The order of two values of one format: the host's when both are normal, the careful way when a
// zero or an all-ones field takes part.
template <FloatFormat T>
[[gnu::always_inline]] inline Ordering order(const T& a, const T& b) {
    const auto x = toHost(a);
    const auto y = toHost(b);
    if (isZeroOrAllOnes(T{bitsOf(x)}) || isZeroOrAllOnes(T{bitsOf(y)})) [[unlikely]] {
        return compareCarefully(x, y);
    }
    return hostOrder(x, y);
}

}  // namespace Host

template <FloatFormat A, FloatFormat B>
[[gnu::always_inline]] inline ResultOf<A, B> add(const A& a, const B& b) {
    using T = ResultOf<A, B>;
    const T& x = Host::widened<T>(a);
    const T& y = Host::widened<T>(b);
    Census::count(Host::counted<T>(Census::Op::addSingle, Census::Op::addDouble));
    return Host::sum(Host::toHost(x), Host::toHost(y));
}

// a - b is a + (-b): the sign of b is flipped first (the host's negation flips only the sign bit),
// so 0 - b gives -b.
template <FloatFormat A, FloatFormat B>
[[gnu::always_inline]] inline ResultOf<A, B> subtract(const A& a, const B& b) {
    using T = ResultOf<A, B>;
    const T& x = Host::widened<T>(a);
    const T& y = Host::widened<T>(b);
    Census::count(Host::counted<T>(Census::Op::subtractSingle, Census::Op::subtractDouble));
    return Host::sum(Host::toHost(x), -Host::toHost(y));
}

template <FloatFormat A, FloatFormat B>
[[gnu::always_inline]] inline ResultOf<A, B> multiply(const A& a, const B& b) {
    using T = ResultOf<A, B>;
    const T& x = Host::widened<T>(a);
    const T& y = Host::widened<T>(b);
    Census::count(Host::counted<T>(Census::Op::multiplySingle, Census::Op::multiplyDouble));
    return Host::product(x, y);
}

template <FloatFormat A, FloatFormat B>
[[gnu::always_inline]] inline ResultOf<A, B> divide(const A& a, const B& b) {
    using T = ResultOf<A, B>;
    const T& x = Host::widened<T>(a);
    const T& y = Host::widened<T>(b);
    Census::count(Host::counted<T>(Census::Op::divideSingle, Census::Op::divideDouble));
    return Host::quotient(x, y);
}

// The left operand is the one examined first (the counter or variable being tested). Two normal
// operands are ordered by the host; a zero or an all-ones field takes the careful way. A Single
// compared with a Double is widened first; the widening keeps an all-ones exponent field all ones,
// so the error rule still applies.
template <FloatFormat A, FloatFormat B>
[[gnu::always_inline]] inline Ordering compare(const A& a, const B& b) {
    using T = ResultOf<A, B>;
    const T& x = Host::widened<T>(a);
    const T& y = Host::widened<T>(b);
    Census::count(Host::counted<T>(Census::Op::compareSingle, Census::Op::compareDouble));
    return Host::order(x, y);
}

// ---- rounding to a 16-bit integer ----
// Ties to even. On x86 the host's conversion rounds (to nearest, ties to even) and reports anything
// beyond the 32-bit range, a NaN included, as -2^31, which the range test rejects; zero patterns give
// 0 as the model wants, since a subnormal rounds to 0.

namespace Host {

#if defined(__x86_64__) || defined(__i386__)
[[gnu::always_inline]] inline int roundedByHost(float x) { return _mm_cvtss_si32(_mm_set_ss(x)); }
[[gnu::always_inline]] inline int roundedByHost(double x) { return _mm_cvtsd_si32(_mm_set_sd(x)); }
#endif

template <FloatFormat T>
[[gnu::always_inline]] inline std::int16_t nearestInteger(const T& x) {
#if defined(__x86_64__) || defined(__i386__)
    const int whole = roundedByHost(toHost(x));
    if (static_cast<unsigned>(whole) + 32768u > 65535u) [[unlikely]] {
        Runtime::raiseError(ErrorCodes::overflow);
    }
    return static_cast<std::int16_t>(whole);
#else
    const std::optional<std::int16_t> whole = Portable::roundToInteger(x);
    if (!whole) [[unlikely]] {
        Runtime::raiseError(ErrorCodes::overflow);
    }
    return *whole;
#endif
}

}  // namespace Host

[[gnu::always_inline]] inline std::int16_t roundToInteger(const Single& x) {
    Census::count(Census::Op::roundToIntegerSingle);
    return Host::nearestInteger(x);
}

[[gnu::always_inline]] inline std::int16_t roundToInteger(const Double& x) {
    Census::count(Census::Op::roundToIntegerDouble);
    return Host::nearestInteger(x);
}

// ---- constants by bit pattern, and exact small integers ----

constexpr Single singleFromBits(std::uint32_t bits) { return Single{bits}; }

// Converts a whole number of magnitude below 2^24 to Single (exact).
[[gnu::always_inline]] inline Single singleFromInteger(std::int32_t value) {
    if (value == 0) {
        return Single{0};
    }
    return Host::fromHost(static_cast<float>(value));
}

// ---- a loop counter that steps up through the 16-bit integers ----
// A FOR loop whose counter starts at `start`, grows by `step` after every run of its body, is
// compared with `limit` before every run (the body runs while it is not greater) and is rounded to
// a 16-bit integer in the body. When countsWithinIntegers(start, step, limit) holds, the loop's
// additions, comparisons and roundings are the host's instructions alone: no test on them can send
// the careful way or raise an error, as follows.
// - start and step are positive, of exponent field 26..254 and at most 32767; the limit is normal
//   (field 1..254) and at most 32767.
// - At every comparison the counter is start or a sum counter + step of the kind below, so it is
//   positive, normal and at least start. Both operands of the comparison are then normal, which is
//   where the host orders them as the model does.
// - In the body the comparison has just said counter <= limit, so 0 < counter <= 32767 and the
//   rounding lies in 0..32767: no overflow.
// - counter + step has two positive operands of fields 26 or more, each at most 32767, so its exact
//   value lies in [2^-101, 65534]: the host's correctly rounded sum has a field of 26..142. Its
//   fraction may be all ones only where the careful sum would decide the same (Host::sum: the host
//   and the model differ there only for operands of opposite signs). So the host's sum is the
//   model's, and it is positive, normal and at least counter, as the next comparison needs.
// Otherwise the loop takes the operations above, with all their tests.
[[gnu::always_inline]] inline bool countsWithinIntegers(const Single& start, const Single& step,
                                                        const Single& limit) {
    const auto countable = [](const Single& x) {
        const std::uint32_t field = Fields::exponentField(x);
        return !Fields::sign(x) && field >= Host::lowestKeptSumField<Single> &&
               field < Format<Single>::allOnes && Host::toHost(x) <= 32767.0f;
    };
    const std::uint32_t limitField = Fields::exponentField(limit);
    return countable(start) && countable(step) && limitField != 0 &&
           limitField != Format<Single>::allOnes && Host::toHost(limit) <= 32767.0f;
}

namespace Counting {

// counter + step, as add(counter, step) gives it inside such a loop.
[[gnu::always_inline]] inline Single add(const Single& counter, const Single& step) {
    Census::count(Census::Op::addSingle);
    return Host::fromHost(Host::toHost(counter) + Host::toHost(step));
}

// Whether counter > limit, as compare(counter, limit) says it inside such a loop.
[[gnu::always_inline]] inline bool greater(const Single& counter, const Single& limit) {
    Census::count(Census::Op::compareSingle);
    return Host::toHost(counter) > Host::toHost(limit);
}

// The counter rounded, as roundToInteger(counter) gives it in the loop's body.
[[gnu::always_inline]] inline std::int16_t roundToInteger(const Single& counter) {
#if defined(__x86_64__) || defined(__i386__)
    Census::count(Census::Op::roundToIntegerSingle);
    return static_cast<std::int16_t>(Host::roundedByHost(Host::toHost(counter)));
#else
    return Numeric::roundToInteger(counter);
#endif
}

}  // namespace Counting

}  // namespace Numeric
