// libFuzzer harness: one operation on both the fast path and the reference model; any difference
// in value bits or error number aborts with the pair in hex.
//
// Input: one byte choosing the operation, one byte choosing how the operands are read, then up to
// sixteen bytes. Read raw, they are the operands' bit patterns (an all-ones exponent field, which
// only a comparison may meet, is moved to the largest normal one); read as a seed, they start the
// targeted operand source, so the fuzzer can also steer among its classes.
//
//   cmake --preset fuzz -B build-fuzz-<name> && cmake --build build-fuzz-<name> --target velkra_fuzz_arithmetic
//   build-fuzz-<name>/tools/fuzz/velkra_fuzz_arithmetic -max_total_time=60
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "errors/RaiseTesting.h"
#include "numeric/Arithmetic.h"
#include "numeric/Fields.h"
#include "numeric/testing/Agreement.h"
#include "numeric/testing/OperandSource.h"

namespace {

using TestSupport::Implementation;
using TestSupport::Operation;

std::uint64_t readWord(const std::uint8_t* data, std::size_t size, std::size_t offset) {
    std::uint64_t word = 0;
    if (offset < size) {
        std::memcpy(&word, data + offset, std::min<std::size_t>(8, size - offset));
    }
    return word;
}

// A pattern with an all-ones exponent field gets the field's lowest bit cleared, so that it stands
// for a number; every other pattern stays as it is.
template <typename T>
std::uint64_t withoutSpecial(std::uint64_t pattern) {
    using Numeric::Format;
    const T x{static_cast<typename Format<T>::Bits>(pattern)};
    constexpr auto lowestFieldBit = typename Format<T>::Bits{1} << Format<T>::fractionBits;
    return Numeric::Fields::isSpecial(x) ? x.bits ^ lowestFieldBit : x.bits;
}

std::uint64_t withoutSpecial(std::uint64_t pattern, bool isDouble) {
    return isDouble ? withoutSpecial<Double>(pattern) : withoutSpecial<Single>(pattern);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Numeric::prepareHost();
    // Errors are caught and compared for the whole run.
    static Runtime::ErrorTrap* const trap = new Runtime::ErrorTrap;
    (void)trap;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const auto op = static_cast<Operation>(data[0] % TestSupport::operationCount);
    std::uint64_t a = readWord(data, size, 2);
    std::uint64_t b = readWord(data, size, 10);
    if ((data[1] & 1u) != 0) {
        TestSupport::OperandSource source(a ^ (b << 1) ^ data[1]);
        const auto operands = source.next(op);
        a = operands.a;
        b = operands.b;
    } else if (!TestSupport::isComparison(op)) {
        a = withoutSpecial(a, TestSupport::leftIsDouble(op));
        b = withoutSpecial(b, TestSupport::rightIsDouble(op));
    } else {
        a = TestSupport::leftIsDouble(op) ? a : a & 0xFFFF'FFFFull;
        b = TestSupport::rightIsDouble(op) ? b : b & 0xFFFF'FFFFull;
    }
    const auto fast = TestSupport::evaluate(Implementation::fast, op, a, b);
    const auto reference = TestSupport::evaluate(Implementation::reference, op, a, b);
    if (!(fast == reference)) {
        std::fprintf(stderr, "%s\n",
                     TestSupport::describeMismatch(op, a, b, fast, reference).c_str());
        std::abort();
    }
    return 0;
}
