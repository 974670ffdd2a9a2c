// The workload step: 14 statements on the program variables, in order and in their stated
// precision. Variables and constants are all Observed (bench/Observed.h says why).
#include "bench/WorkloadKernel.h"

#include <array>
#include <cstdint>

#include "bench/ProgramState.h"
#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "numeric/Random.h"
#include "runtime/DynamicArray.h"

namespace WorkloadKernel {

namespace {

using Numeric::Ordering;

const Observed<Single> one{Single{0x3F800000}};
const Observed<Single> two{Single{0x40000000}};
const Observed<Single> ten{Single{0x41200000}};
const Observed<Single> ln1024Argument{Single{0x44800000}};  // 1024.0
const Observed<Single> fillLimit{Single{0x447A0000}};       // 1000.0
const Observed<Double> piApprox{Double{0x400921FB4D12D84Aull}};  // 3.1415926, not pi
const Observed<Double> resetBound{Double{0x412E848000000000ull}};  // 1000000.0
const Observed<Single> fillValue{Single{0x410FBB1E}};       // 8.983183

// The three re-dimensions of fillArray: Single elements, far, rank 1, lower bound 1.
constexpr std::uint8_t elementBytes = 4;
constexpr std::array<ArrayBounds, 1> fullBounds{ArrayBounds{1, 1000}};
constexpr std::array<ArrayBounds, 1> middleBounds{ArrayBounds{1, 300}};
constexpr std::array<ArrayBounds, 1> smallBounds{ArrayBounds{1, 10}};

StatementHook statementHook = nullptr;

inline void beforeStatement(int statement) {
    if (statementHook != nullptr) [[unlikely]] {
        statementHook(statement);
    }
}

bool greater(Ordering order) { return order == Ordering::greater; }

// 12. FOR fillIndex = 1.0 TO 1000.0: fillArray(fillIndex) = fillValue. The counter is tested
//     before every run of the body and grows by a Single addition; each store reaches the element
//     through the descriptor.
inline void fillLoop() {
    using namespace Numeric;
    using Program::fillArray;
    using Program::fillIndex;
    fillIndex.set(one.get());
    while (!greater(compare(fillIndex.get(), fillLimit.get()))) {
        const std::int16_t index = roundToInteger(fillIndex.get());
        DynamicArray::storeSingle(fillArray, index, fillValue.get());
        fillIndex.set(add(fillIndex.get(), one.get()));
    }
}

}  // namespace

void setStatementHook(StatementHook hook) { statementHook = hook; }

void fill() { fillLoop(); }

void step() {
    using namespace Numeric;
    using Program::fillArray;
    using Program::fillIndex;
    using Program::passIndex;
    using Program::scratchX;
    using Program::scratchZ;
    using Program::stepIndex;
    using Program::workY;

    // 1. scratchX = ln(piApprox) + (stepIndex - stepIndex): the logarithm in Double, the difference
    //    in Single, widened for the Double sum, which is rounded to Single when stored.
    beforeStatement(1);
    {
        const Double logarithm = naturalLog(piApprox.get());
        const Single zero = subtract(stepIndex.get(), stepIndex.get());
        scratchX.set(toSingle(add(logarithm, zero)));
    }

    // 2. workY = sin(cos(tan(atn(passIndex)))), innermost first, all in Single.
    beforeStatement(2);
    {
        Single value = arctangent(passIndex.get());
        value = tangent(value);
        value = cosine(value);
        workY.set(sine(value));
    }

    // 3. scratchZ = floor(workY) + floor(workY + 2.0), in Single.
    beforeStatement(3);
    {
        const Single lower = floor(workY.get());
        const Single shifted = add(workY.get(), two.get());
        const Single upper = floor(shifted);
        scratchZ.set(add(lower, upper));
    }

    // 4. workY = random(10.0) x workY - sin(piApprox): the product in Single, widened for the
    //    Double difference, which is rounded to Single when stored.
    beforeStatement(4);
    {
        const Single r = random(ten.get());
        const Single product = multiply(r, workY.get());
        const Double s = sine(piApprox.get());
        workY.set(toSingle(subtract(product, s)));
    }

    // 5. scratchZ = floor(ln(1024.0)), in Single.
    beforeStatement(5);
    scratchZ.set(floor(naturalLog(ln1024Argument.get())));

    // 6. scratchZ = ln(workY + 2.0), in Single.
    beforeStatement(6);
    scratchZ.set(naturalLog(add(workY.get(), two.get())));

    // 7. If workY > 1000000.0 (compared in Double), workY = 1.0.
    beforeStatement(7);
    if (greater(compare(workY.get(), resetBound.get()))) {
        workY.set(one.get());
    }

    // 8. If workY is not greater than 10.0 (compared in Single), workY = 1.0.
    beforeStatement(8);
    if (!greater(compare(workY.get(), ten.get()))) {
        workY.set(one.get());
    }

    // 9. workY = (workY + workY) / ((workY - workY) + workY), in Single and in this order.
    beforeStatement(9);
    {
        const Single u = add(workY.get(), workY.get());
        const Single v = subtract(workY.get(), workY.get());
        const Single w = add(v, workY.get());
        workY.set(divide(u, w));
    }

    // 10. workY = workY ^ 2.0, in Single.
    beforeStatement(10);
    workY.set(power(workY.get(), two.get()));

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

}  // namespace WorkloadKernel
