// The operation census of the workload step: every statement performs exactly its operations, in
// every step, with nothing skipped, cached or added.
//
// A statement's own operations are written out here from the statement itself. The math functions
// and the generator perform strict operations of their own inside; those are measured by calling
// the same functions alone with the same arguments, and added to what the statement is expected
// to count.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "bench/ProgramState.h"
#include "bench/WorkloadKernel.h"
#include "bench/WorkloadKernelTesting.h"
#include "census/Census.h"
#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "numeric/RandomTesting.h"
#include "support/KernelFixture.h"

static_assert(Census::enabled, "the census tests need the counting build");

namespace {

using Census::Counts;
using Census::Op;

constexpr Single two{0x40000000};
constexpr Single ten{0x41200000};
constexpr Single ln1024Argument{0x44800000};
constexpr Double piApprox{0x400921FB4D12D84Aull};

std::size_t at(Op op) { return static_cast<std::size_t>(op); }

Counts countsOf(std::initializer_list<std::pair<Op, std::uint64_t>> entries) {
    Counts c{};
    for (const auto& [op, n] : entries) {
        c[at(op)] += n;
    }
    return c;
}

Counts operator+(Counts a, const Counts& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] += b[i];
    }
    return a;
}

Counts operator-(Counts a, const Counts& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] -= b[i];
    }
    return a;
}

std::string differences(const Counts& actual, const Counts& expected) {
    std::string text;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            text += std::string(Census::nameOf(static_cast<Op>(i))) + ": " +
                    std::to_string(actual[i]) + " counted, " + std::to_string(expected[i]) +
                    " expected\n";
        }
    }
    return text;
}

// What a function call counts beyond its own entry: the strict operations inside it.
Counts inside(Op function, const std::function<void()>& call) {
    Census::reset();
    call();
    Counts c = Census::counters();
    EXPECT_GE(c[at(function)], 1u) << Census::nameOf(function);
    c[at(function)] -= 1;
    return c;
}

// What the step showed at the start of each statement: counters, workY and the generator.
struct Mark {
    Counts counts{};
    Single workY;
    RandomState generator;
};
std::array<Mark, 16> marks;  // [1..14] at the start of each statement, [15] after the step

void record(int statement) {
    Mark& m = marks[static_cast<std::size_t>(statement)];
    m.counts = Census::counters();
    m.workY = ProgramState::workY.get();
    m.generator = Numeric::randomState();
}

// Each statement's own operations, from the statement, and the math calls it makes.
Counts ownOperations(int statement) {
    switch (statement) {
    case 1:  // ln(piApprox) + (stepIndex - stepIndex), widened, stored as Single
        return countsOf({{Op::naturalLogDouble, 1},
                         {Op::subtractSingle, 1},
                         {Op::toDouble, 1},
                         {Op::addDouble, 1},
                         {Op::toSingle, 1}});
    case 2:  // sin(cos(tan(atn(passIndex))))
        return countsOf({{Op::arctangentSingle, 1},
                         {Op::tangentSingle, 1},
                         {Op::cosineSingle, 1},
                         {Op::sineSingle, 1}});
    case 3:  // floor(workY) + floor(workY + 2)
        return countsOf({{Op::floorSingle, 2}, {Op::addSingle, 2}});
    case 4:  // random(10) x workY - sin(piApprox), widened, stored as Single
        return countsOf({{Op::random, 1},
                         {Op::multiplySingle, 1},
                         {Op::sineDouble, 1},
                         {Op::toDouble, 1},
                         {Op::subtractDouble, 1},
                         {Op::toSingle, 1}});
    case 5:  // floor(ln 1024)
        return countsOf({{Op::naturalLogSingle, 1}, {Op::floorSingle, 1}});
    case 6:  // ln(workY + 2)
        return countsOf({{Op::addSingle, 1}, {Op::naturalLogSingle, 1}});
    case 7:  // workY > 1000000.0 in Double
        return countsOf({{Op::toDouble, 1}, {Op::compareDouble, 1}});
    case 8:  // workY > 10.0 in Single
        return countsOf({{Op::compareSingle, 1}});
    case 9:  // (workY + workY) / ((workY - workY) + workY)
        return countsOf({{Op::addSingle, 2}, {Op::subtractSingle, 1}, {Op::divideSingle, 1}});
    case 10:  // workY ^ 2
        return countsOf({{Op::powerSingle, 1}});
    case 11:
    case 13:
    case 14:  // a re-dimension: release the block, dimension and allocate anew
        return countsOf({{Op::redimension, 1},
                         {Op::arrayRelease, 1},
                         {Op::heapRelease, 1},
                         {Op::dimension, 1},
                         {Op::heapAllocate, 1}});
    case 12:  // 1000 runs of the body, 1001 tests of the counter
        return countsOf({{Op::compareSingle, 1001},
                         {Op::roundToIntegerSingle, 1000},
                         {Op::arrayStore, 1000},
                         {Op::addSingle, 1000}});
    default:
        return Counts{};
    }
}

// The operations inside the math calls of a statement, replayed with the arguments it had.
Counts insideMathCalls(int statement) {
    const Mark& m = marks[static_cast<std::size_t>(statement)];
    switch (statement) {
    case 1:
        return inside(Op::naturalLogDouble, [] { (void)Numeric::naturalLog(piApprox); });
    case 2: {
        const Single p = ProgramState::passIndex.get();
        const Single a = Numeric::arctangent(p);
        const Single t = Numeric::tangent(a);
        const Single c = Numeric::cosine(t);
        return inside(Op::arctangentSingle, [&] { (void)Numeric::arctangent(p); }) +
               inside(Op::tangentSingle, [&] { (void)Numeric::tangent(a); }) +
               inside(Op::cosineSingle, [&] { (void)Numeric::cosine(t); }) +
               inside(Op::sineSingle, [&] { (void)Numeric::sine(c); });
    }
    case 3: {
        const Single shifted = Numeric::add(m.workY, two);
        return inside(Op::floorSingle, [&] { (void)Numeric::floor(m.workY); }) +
               inside(Op::floorSingle, [&] { (void)Numeric::floor(shifted); });
    }
    case 4: {
        const RandomState saved = Numeric::randomState();
        Numeric::randomState() = m.generator;
        const Counts r = inside(Op::random, [] { (void)Numeric::random(ten); });
        Numeric::randomState() = saved;
        return r + inside(Op::sineDouble, [] { (void)Numeric::sine(piApprox); });
    }
    case 5: {
        const Single l = Numeric::naturalLog(ln1024Argument);
        return inside(Op::naturalLogSingle, [] { (void)Numeric::naturalLog(ln1024Argument); }) +
               inside(Op::floorSingle, [&] { (void)Numeric::floor(l); });
    }
    case 6: {
        const Single shifted = Numeric::add(m.workY, two);
        return inside(Op::naturalLogSingle, [&] { (void)Numeric::naturalLog(shifted); });
    }
    case 10:
        return inside(Op::powerSingle, [&] { (void)Numeric::power(m.workY, two); });
    default:
        return Counts{};
    }
}

class KernelCensus : public TestSupport::KernelFixture {
protected:
    void SetUp() override {
        KernelFixture::SetUp();
        ProgramState::passIndex.set(Single{0x3F800000});
    }
};

// The first steps of a run: the first starts from the driver's fresh 1..1000 array, the later ones
// from what the step before left. Each must do all of its work again.
TEST_F(KernelCensus, EveryStatementCountsExactlyItsOperationsInEveryStep) {
    for (int stepNumber = 1; stepNumber <= 3; ++stepNumber) {
        ProgramState::stepIndex.set(Numeric::singleFromInteger(stepNumber));
        Census::reset();
        WorkloadKernel::step(&record);
        record(15);
        for (int s = 1; s <= 14; ++s) {
            const std::size_t i = static_cast<std::size_t>(s);
            const Counts counted = marks[i + 1].counts - marks[i].counts;
            const Counts expected = ownOperations(s) + insideMathCalls(s);
            EXPECT_EQ(counted, expected) << "step " << stepNumber << ", statement " << s << ":\n"
                                         << differences(counted, expected);
        }
    }
}

// The totals of one step for the calls of services, whose counts nothing inside the math
// functions adds to.
TEST_F(KernelCensus, OneStepCallsEachServiceTheStatedNumberOfTimes) {
    ProgramState::stepIndex.set(Single{0x3F800000});
    Census::reset();
    WorkloadKernel::step();
    const Counts& c = Census::counters();
    const std::pair<Op, std::uint64_t> totals[] = {
        {Op::naturalLogSingle, 2}, {Op::naturalLogDouble, 1}, {Op::sineSingle, 1},
        {Op::sineDouble, 1},       {Op::cosineSingle, 1},     {Op::cosineDouble, 0},
        {Op::tangentSingle, 1},    {Op::tangentDouble, 0},    {Op::arctangentSingle, 1},
        {Op::powerSingle, 1},      {Op::floorSingle, 3},      {Op::random, 1},
        {Op::redimension, 3},      {Op::dimension, 3},        {Op::arrayRelease, 3},
        {Op::heapRelease, 3},      {Op::heapAllocate, 3},     {Op::heapCompact, 0},
        {Op::arrayStore, 1000},
    };
    for (const auto& [op, n] : totals) {
        EXPECT_EQ(c[at(op)], n) << Census::nameOf(op);
    }
}

}  // namespace
