// What the workload step leaves behind: the values every step ends with, the array between the
// statements, the generator after a whole run, and a digest of the state for comparing builds.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/KernelDigest.h"
#include "bench/ProgramState.h"
#include "bench/WorkloadKernel.h"
#include "bench/WorkloadKernelTesting.h"
#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "numeric/RandomTesting.h"
#include "records/RunRecord.h"
#include "runtime/DynamicArray.h"
#include "runtime/DynamicArrayTesting.h"
#include "runtime/FarHeap.h"
#include "runtime/FarHeapTesting.h"
#include "support/KernelFixture.h"

namespace {

constexpr std::uint32_t fourBits = 0x40800000;  // 4.0
constexpr std::uint32_t thousandOneBits = 0x447A4000;  // 1001.0
constexpr std::uint32_t lnPiApproxBits = 0x3F928682;  // 1.1447299
constexpr std::uint32_t fillValueBits = 0x410FBB1E;  // 8.983183
constexpr std::uint32_t sixBits = 0x40C00000;  // 6.0
constexpr Single two{0x40000000};

// Steps first..last of a run, with passIndex and stepIndex as the driver's loops set them.
// Steps `first` to `last` of a run, each watched by `hook` when there is one.
void runSteps(int first, int last, WorkloadKernel::StatementHook hook = nullptr) {
    for (int k = first; k <= last; ++k) {
        ProgramState::passIndex.set(Numeric::singleFromInteger((k - 1) / 300 + 1));
        ProgramState::stepIndex.set(Numeric::singleFromInteger((k - 1) % 300 + 1));
        if (hook != nullptr) {
            WorkloadKernel::step(hook);
        } else {
            WorkloadKernel::step();
        }
    }
}

class Kernel : public TestSupport::KernelFixture {
protected:
    static void expectStateAfterAStep(int steps) {
        SCOPED_TRACE("after " + std::to_string(steps) + " steps");
        EXPECT_EQ(ProgramState::workY.get().bits, fourBits);
        EXPECT_EQ(ProgramState::fillIndex.get().bits, thousandOneBits);
        EXPECT_EQ(ProgramState::scratchX.get().bits, lnPiApproxBits);
        const ArrayDescriptor& a = ProgramState::fillArray;
        EXPECT_EQ(a.rank, 1);
        EXPECT_EQ(a.dimensions[0].lowerBound, 1);
        EXPECT_EQ(a.dimensions[0].count, 10);
        EXPECT_EQ(a.size, 3);
        for (std::int32_t i = 1; i <= 10; ++i) {
            EXPECT_EQ(DynamicArray::loadSingle(a, i).bits, 0u) << "element " << i;
        }
        // The only block, directly under the heap top: each release really freed its storage.
        EXPECT_EQ(FarHeap::firstBlock(), &a);
        EXPECT_EQ(a.link->segment, 0);
        EXPECT_EQ(a.segment, FarHeap::topSegment() - 3);
    }
};

TEST_F(Kernel, EveryStepEndsInTheSameState) {
    runSteps(1, 1);
    expectStateAfterAStep(1);
    runSteps(2, 2);
    expectStateAfterAStep(2);
    runSteps(3, 300);
    expectStateAfterAStep(300);
    runSteps(301, 302);  // the first steps of pass 2
    expectStateAfterAStep(302);
}

// Looks at the state between statements.
struct Between {
    bool filledBeforeShrinking = true;
    std::uint32_t scratchZAfterStatement5 = 0;
    Single workYAfterStatement4;
    int hooks = 0;
};
Between seen;

void look(int statement) {
    ++seen.hooks;
    if (statement == 5) {
        seen.workYAfterStatement4 = ProgramState::workY.get();
    } else if (statement == 6) {
        seen.scratchZAfterStatement5 = ProgramState::scratchZ.get().bits;
    } else if (statement == 13) {
        const ArrayDescriptor& a = ProgramState::fillArray;
        bool filled = a.dimensions[0].count == 1000;
        for (std::int32_t i = 1; i <= 1000; ++i) {
            filled = filled && DynamicArray::loadSingle(a, i).bits == fillValueBits;
        }
        seen.filledBeforeShrinking = seen.filledBeforeShrinking && filled;
    }
}

TEST_F(Kernel, ArrayIsFullJustBeforeItShrinksAndScratchZFollowsWorkY) {
    for (int k = 1; k <= 3; ++k) {
        seen = Between{};
        runSteps(k, k, &look);
        EXPECT_EQ(seen.hooks, 14);
        EXPECT_TRUE(seen.filledBeforeShrinking) << "step " << k;
        EXPECT_EQ(seen.scratchZAfterStatement5, sixBits) << "step " << k;
        // After the step scratchZ holds ln(y + 2) for the workY that statement 4 left.
        const Single expected = Numeric::naturalLog(Numeric::add(seen.workYAfterStatement4, two));
        EXPECT_EQ(ProgramState::scratchZ.get(), expected) << "step " << k;
    }
}

// The variables as each statement leaves them, seen at the start of the next: every assignment is
// stored to its variable when it is made, not only the last one of a step.
struct Stored {
    std::array<Single, 16> workY{};
    std::array<Single, 16> scratchX{};
    std::array<Single, 16> scratchZ{};
};
Stored stored;

void lookAtVariables(int statement) {
    const auto i = static_cast<std::size_t>(statement);
    stored.workY[i] = ProgramState::workY.get();
    stored.scratchX[i] = ProgramState::scratchX.get();
    stored.scratchZ[i] = ProgramState::scratchZ.get();
}

TEST_F(Kernel, EveryAssignmentIsStoredWhenItIsMade) {
    for (int k = 1; k <= 3; ++k) {
        stored = Stored{};
        runSteps(k, k, &lookAtVariables);
        const Single passIndex = ProgramState::passIndex.get();
        const Single afterTwo =
            Numeric::sine(Numeric::cosine(Numeric::tangent(Numeric::arctangent(passIndex))));
        const Single afterThree =
            Numeric::add(Numeric::floor(afterTwo), Numeric::floor(Numeric::add(afterTwo, two)));
        struct Case {
            const char* what;
            Single seen;
            Single expected;
        };
        // Statement n's result, seen before statement n + 1.
        const Case cases[] = {
            {"scratchX after statement 1", stored.scratchX[2], Single{lnPiApproxBits}},
            {"workY after statement 2", stored.workY[3], afterTwo},
            {"scratchZ after statement 3", stored.scratchZ[4], afterThree},
            {"scratchZ after statement 5", stored.scratchZ[6], Single{sixBits}},
            {"workY after statement 8", stored.workY[9], Single{0x3F800000}},
            {"workY after statement 9", stored.workY[10], Single{0x40000000}},
            {"workY after statement 10", stored.workY[11], Single{fourBits}},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(c.seen.bits, c.expected.bits) << c.what << ", step " << k;
        }
    }
}

// A whole run: the generator advances once per step and is never re-seeded.
TEST_F(Kernel, GeneratorStateAfterAWholeRun) {
    runSteps(1, 300'000);
    EXPECT_EQ(Numeric::randomState().value, 0xCE6AE0u);
    expectStateAfterAStep(300'000);
}

// FNV-1a over everything a step leaves and over workY between statements 4 and 5 (the one value
// that depends on the random number), step after step. Every build on every host (GCC, Clang,
// -O0, -O2, x86-64, ARM64) must compute this digest: a change of any result bit in the workload
// changes it, and a change on purpose updates it here in the same commit. VELKRA_KERNEL_DIGEST, when
// set to a digest in hex, is required instead, for comparing a build with another one.
constexpr const char* frozenKernelDigest = "57e7f3aaff1a7c9d";

KernelDigest::Fnv1a stepDigest;

void digestWorkY(int statement) {
    if (statement == 5) {
        stepDigest.add(ProgramState::workY.get().bits);
    }
}

TEST_F(Kernel, StateDigestForComparingBuilds) {
    constexpr int steps = 3000;
    stepDigest = KernelDigest::Fnv1a{};
    for (int k = 1; k <= steps; ++k) {
        runSteps(k, k, &digestWorkY);
        KernelDigest::addState(stepDigest);
    }
    const std::string text = RunRecord::digestText(stepDigest.value());
    std::printf("kernel state digest after %d steps: %s\n", steps, text.c_str());
    RecordProperty("kernelStateDigest", text);
    const char* overridden = std::getenv("VELKRA_KERNEL_DIGEST");
    const bool useOverride = overridden != nullptr && *overridden != 0;
    EXPECT_EQ(text, std::string(useOverride ? overridden : frozenKernelDigest))
        << (useOverride ? "the digest VELKRA_KERNEL_DIGEST names" : "the frozen digest");
}

}  // namespace
