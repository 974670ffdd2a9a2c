// The workload step's statements, written once for the program's step and the tests' watched one:
// `beforeStatement` is called with each statement's number (1..14) just before it runs. The
// program's does nothing and compiles away; a test's looks at the state between statements
// (bench/WorkloadKernelTesting.h). Only bench/WorkloadKernel.cpp and that test source include this.
#pragma once

#include <array>
#include <cstdint>

#include "bench/ProgramState.h"
#include "numeric/Arithmetic.h"
#include "numeric/HostValues.h"
#include "numeric/Math.h"
#include "numeric/Random.h"
#include "runtime/DynamicArray.h"

namespace WorkloadKernel::detail {

using Numeric::Ordering;

// The three re-dimensions of fillArray: Single elements, far, rank 1, lower bound 1.
inline constexpr std::uint8_t elementBytes = 4;
inline constexpr std::array<ArrayBounds, 1> fullBounds{ArrayBounds{1, 1000}};
inline constexpr std::array<ArrayBounds, 1> middleBounds{ArrayBounds{1, 300}};
inline constexpr std::array<ArrayBounds, 1> smallBounds{ArrayBounds{1, 10}};

inline bool greater(Ordering order) { return order == Ordering::greater; }

// 12. FOR fillIndex = 1.0 TO 1000.0: fillArray(fillIndex) = fillValue. The counter is tested
//     before every run of the body and grows by a Single addition; every value it takes is stored
//     to fillIndex; each element store reaches the element through the descriptor. Written as a
//     test before the first run and a test after each addition (the same operations in the same
//     order). When the start, step and limit keep the counter within the 16-bit integers (they do
//     here), the loop's operations are the host's instructions without tests (numeric/Arithmetic.h
//     proves it); otherwise each operation makes its own tests. The loop's dependency chain is the
//     counter's addss alone, from xmm register to xmm register; the rounding, the descriptor reads,
//     the element store and the store of fillIndex hang off it (benchmarks/README.md shows the
//     disassembly). It is the same twelve instructions, the chain the same one addss, under GCC at
//     -O2, -O3 -march=native (VEX forms) and -Os, with _FORTIFY_SOURCE=2 or 3, _GLIBCXX_ASSERTIONS,
//     the stack protector, -fcf-protection and -fno-omit-frame-pointer, with Fedora's
//     -flto=auto, and under Clang at -O2 (benchmarks/buildFlags.sh times those builds).
inline void fillLoop() {
    using namespace Numeric;
    const Single one = ProgramState::one.get();
    const Single limit = ProgramState::fillLimit.get();
    const Single value = ProgramState::fillValue.get();
    Single counter = one;
    ProgramState::fillIndex.set(counter);
    if (greater(compare(counter, limit))) {
        return;
    }
    if (countsWithinIntegers(one, one, limit)) [[likely]] {
        // The counter's operations need no test here (numeric/Arithmetic.h says why). The counter,
        // the step and the limit are host floats for the whole loop, made a Single only where an
        // operation or a store takes one (which compiles to nothing), and pinned to floating-point
        // registers at the back edge: which register class carries them is then not the
        // compiler's choice, which a Single's integer pattern leaves open (with a hardening or
        // optimisation flag the compiler may carry that pattern through a general register and
        // move it to an xmm register and back at every iteration).
        //
        // The element store writes the value's pattern from a general register, pinned there too:
        // stored from an xmm register (Clang's choice) it is a second floating-point store beside
        // that of fillIndex, and two of them an iteration hold up the counter's addition (on an AMD
        // EPYC, 0.70 ns an iteration instead of 0.50).
        float hostCounter = Host::toHost(counter);
        float hostStep = Host::toHost(one);
        float hostLimit = Host::toHost(limit);
        std::uint32_t valueBits = value.bits;
        do {
            const std::int16_t index = Counting::roundToInteger(Host::fromHost(hostCounter));
            hostCounter =
                Host::toHost(Counting::add(Host::fromHost(hostCounter), Host::fromHost(hostStep)));
            DynamicArray::storeSingle(ProgramState::fillArray, index, Single{valueBits});
            ProgramState::fillIndex.set(Host::fromHost(hostCounter));
            hostCounter = Host::opaque(hostCounter);
            hostStep = Host::opaque(hostStep);
            hostLimit = Host::opaque(hostLimit);
            asm volatile("" : "+r"(valueBits));
        } while (!Counting::greater(Host::fromHost(hostCounter), Host::fromHost(hostLimit)));
        return;
    }
    do {
        const std::int16_t index = roundToInteger(counter);
        DynamicArray::storeSingle(ProgramState::fillArray, index, value);
        counter = add(counter, one);
        ProgramState::fillIndex.set(counter);
    } while (!greater(compare(counter, limit)));
}

// Each statement's result is stored to its variable and the following statements take it from the
// local it was computed in (bench/Observed.h says why nothing is skipped or folded); the statement
// watch looks at the variables and must not change them.
template <class BeforeStatement>
inline void step(BeforeStatement beforeStatement) {
    using namespace Numeric;
    using ProgramState::fillArray;
    using ProgramState::passIndex;
    using ProgramState::scratchX;
    using ProgramState::scratchZ;
    using ProgramState::stepIndex;
    using ProgramState::workY;

    // 1. scratchX = ln(piApprox) + (stepIndex - stepIndex): the logarithm in Double, the difference
    //    in Single, widened for the Double sum, which is rounded to Single when stored.
    beforeStatement(1);
    {
        const Double logarithm = naturalLog(ProgramState::piApprox.get());
        const Single index = stepIndex.get();
        const Single zero = subtract(index, index);
        scratchX.set(toSingle(add(logarithm, zero)));
    }

    // 2. workY = sin(cos(tan(atn(passIndex)))), innermost first, all in Single.
    beforeStatement(2);
    Single y = arctangent(passIndex.get());
    y = tangent(y);
    y = cosine(y);
    y = sine(y);
    workY.set(y);

    // 3. scratchZ = floor(workY) + floor(workY + 2.0), in Single.
    beforeStatement(3);
    {
        const Single lower = floor(y);
        const Single shifted = add(y, ProgramState::two.get());
        const Single upper = floor(shifted);
        scratchZ.set(add(lower, upper));
    }

    // 4. workY = random(10.0) x workY - sin(piApprox): the product in Single, widened for the
    //    Double difference, which is rounded to Single when stored.
    beforeStatement(4);
    {
        const Single r = random(ProgramState::ten.get());
        const Single product = multiply(r, y);
        const Double s = sine(ProgramState::piApprox.get());
        y = toSingle(subtract(product, s));
        workY.set(y);
    }

    // 5. scratchZ = floor(ln(1024.0)), in Single.
    beforeStatement(5);
    scratchZ.set(floor(naturalLog(ProgramState::ln1024Argument.get())));

    // 6. scratchZ = ln(workY + 2.0), in Single.
    beforeStatement(6);
    scratchZ.set(naturalLog(add(y, ProgramState::two.get())));

    // 7. If workY > 1000000.0 (compared in Double), workY = 1.0.
    beforeStatement(7);
    if (greater(compare(y, ProgramState::resetBound.get()))) {
        y = ProgramState::one.get();
        workY.set(y);
    }

    // 8. If workY is not greater than 10.0 (compared in Single), workY = 1.0.
    beforeStatement(8);
    if (!greater(compare(y, ProgramState::ten.get()))) {
        y = ProgramState::one.get();
        workY.set(y);
    }

    // 9. workY = (workY + workY) / ((workY - workY) + workY), in Single and in this order.
    beforeStatement(9);
    {
        const Single u = add(y, y);
        const Single v = subtract(y, y);
        const Single w = add(v, y);
        y = divide(u, w);
        workY.set(y);
    }

    // 10. workY = workY ^ 2.0, in Single.
    beforeStatement(10);
    workY.set(power(y, ProgramState::two.get()));

    // 11. A fresh, zero-filled fillArray(1 TO 1000).
    beforeStatement(11);
    DynamicArray::redimension(fillArray, ArrayKind::far, 1, elementBytes, fullBounds);

    // 12. The fill loop.
    beforeStatement(12);
    fillLoop();

    // 13. and 14. Shrink fillArray to 1 TO 300, then to 1 TO 10; each gives fresh zeroed storage.
    beforeStatement(13);
    DynamicArray::redimension(fillArray, ArrayKind::far, 1, elementBytes, middleBounds);
    beforeStatement(14);
    DynamicArray::redimension(fillArray, ArrayKind::far, 1, elementBytes, smallBounds);
}

}  // namespace WorkloadKernel::detail
