// The processor lists of /sys, the physical cores among an affinity (from fixtures, including
// hostile and missing topology files), and pinning.
#include <gtest/gtest.h>
#include <sched.h>

#include <string>

#include "numeric/testing/NamedCase.h"
#include "platform/HostConditions.h"
#include "platform/Processors.h"
#include "support/FakeFiles.h"

// A named namespace: a unity build compiles the binary's sources as one, and file-local names
// must differ.
namespace ProcessorsTests {

using Platform::Processors::Intervals;

// One text for the list parser and the outcome it must give. The case name sits in the base, so it
// comes first in each braced initializer, before the text and the intervals.
struct ListCase : TestSupport::NamedCase {
    std::string text;
    // std::nullopt means the whole text is refused. It differs from an empty Intervals, so a
    // parser that returned an engaged but empty list for "" would fail the Empty case.
    std::optional<Intervals> intervals;
};

class ProcessorList : public ::testing::TestWithParam<ListCase> {};

TEST_P(ProcessorList, IsRangesAndNumbersOrNothing) {
    EXPECT_EQ(Platform::Processors::parseList(GetParam().text), GetParam().intervals);
}

// The longest number the cases accept: nine digits pass and still fit a 32-bit unsigned, while
// 1000000000, with ten, is refused.
const std::string nineDigits = "999999999";

// Intervals keep the order of the text, so "5,1" stays {5,5}, {1,1} and is not sorted. One final
// newline may be there or not, but a second one refuses the text. The Nul case gives its length of
// 2 because a string built from the bare literal would stop at the zero byte and become the valid
// "1".
INSTANTIATE_TEST_SUITE_P(
    Lists, ProcessorList,
    ::testing::Values(
        ListCase{"One", "0\n", Intervals{{0, 0}}},
        ListCase{"OneWithoutNewline", "7", Intervals{{7, 7}}},
        ListCase{"Pair", "0,8\n", Intervals{{0, 0}, {8, 8}}},
        ListCase{"RangesAndNumbers", "0-3,8,10-11\n", Intervals{{0, 3}, {8, 8}, {10, 11}}},
        ListCase{"Descending", "5,1", Intervals{{5, 5}, {1, 1}}},
        ListCase{"NineDigits", nineDigits, Intervals{{999999999, 999999999}}},
        // A range as large as a list can say is not walked: the test would not end otherwise.
        ListCase{"WideRange", "0-" + nineDigits, Intervals{{0, 999999999}}},
        ListCase{"Empty", "", std::nullopt}, ListCase{"NewlineOnly", "\n", std::nullopt},
        ListCase{"TenDigits", "1000000000", std::nullopt},
        ListCase{"ReversedRange", "3-1", std::nullopt}, ListCase{"OpenRange", "3-", std::nullopt},
        ListCase{"Negative", "-1", std::nullopt}, ListCase{"TrailingComma", "1,", std::nullopt},
        ListCase{"DoubleComma", "1,,2", std::nullopt}, ListCase{"Blank", "1, 2", std::nullopt},
        ListCase{"TwoNewlines", "1\n\n", std::nullopt}, ListCase{"Letters", "0x1", std::nullopt},
        ListCase{"Mask", "ff", std::nullopt}, ListCase{"Nul", std::string("1\0", 2), std::nullopt},
        ListCase{"TooLong", std::string(Platform::Processors::maximumListBytes - 1, '1') + ",1",
                 std::nullopt}),
    TestSupport::caseName);

TEST(ProcessorListText, IsWhatTheKernelWritesAndReadsBack) {
    using Platform::Processors::listText;
    EXPECT_EQ(listText({}), "");
    EXPECT_EQ(listText({4}), "4");
    // Two neighbours already make a range: "0-1", not "0,1".
    EXPECT_EQ(listText({0, 1}), "0-1");
    EXPECT_EQ(listText({0, 1, 2, 3, 8, 10, 11}), "0-3,8,10-11");
    EXPECT_EQ(listText({1, 3, 5}), "1,3,5");
    // Every subset of 0-11 comes back from its text as the same processors.
    for (unsigned mask = 1; mask < (1u << 12); ++mask) {
        // Mask 0 is left out because the empty set's text is "", which parseList refuses. Mask 11
        // (binary 1011) gives the set {0, 1, 3}, whose text must read back as 0, 1 and 3.
        std::vector<unsigned> set;
        for (unsigned p = 0; p < 12; ++p) {
            // The shift binds tighter than the &, so this tests bit p. Going up from bit 0 keeps
            // the set ascending, the order the final comparison relies on.
            if ((mask >> p & 1u) != 0) {
                set.push_back(p);
            }
        }
        const std::optional<Intervals> read = Platform::Processors::parseList(listText(set));
        // Must stop the test here, since the loop below dereferences the optional.
        ASSERT_TRUE(read) << listText(set);
        std::vector<unsigned> back;
        for (const auto& [first, last] : *read) {
            // Both ends belong to the interval, so {8, 8} yields one processor.
            for (unsigned p = first; p <= last; ++p) {
                back.push_back(p);
            }
        }
        ASSERT_EQ(back, set) << listText(set);
    }
}

using Files = TestSupport::FakeFiles;

// Gives coresOf the case's own files in place of the host's topology.
Platform::ReadFile from(const Files& files) { return TestSupport::readingFrom(files); }

std::string siblings(unsigned processor) {
    return "/sys/devices/system/cpu/cpu" + std::to_string(processor) +
           "/topology/thread_siblings_list";
}

// The inputs are the affinity and the files; the last two members are the expected result. A
// processor with no entry in the files stands for one whose list cannot be read.
struct CoresCase : TestSupport::NamedCase {
    std::vector<unsigned> affinity;
    Files files;
    std::vector<unsigned> processors;
    // Processors whose own list was missing or unusable. They also stand in the expected
    // processors, each as a core of its own.
    std::vector<unsigned> unknown;
};

class PhysicalCores : public ::testing::TestWithParam<CoresCase> {};

TEST_P(PhysicalCores, AreTheFirstProcessorOfTheAffinityOnEachCore) {
    const CoresCase& c = GetParam();
    const Platform::Processors::Cores cores =
        Platform::Processors::coresOf(c.affinity, from(c.files));
    // Vectors compare element by element, so the order counts too: cores come in the order of the
    // affinity.
    EXPECT_EQ(cores.processors, c.processors);
    EXPECT_EQ(cores.unknown, c.unknown);
}

// Four cores of two threads each, numbered as Intel numbers them (siblings 0 and 4, 1 and 5, ...).
const Files interleaved{{siblings(0), "0,4\n"}, {siblings(1), "1,5\n"}, {siblings(2), "2,6\n"},
                        {siblings(3), "3,7\n"}, {siblings(4), "0,4\n"}, {siblings(5), "1,5\n"},
                        {siblings(6), "2,6\n"}, {siblings(7), "3,7\n"}};

// In PartOfTheAffinity, 1 and 5 share a core, so 5 is dropped; 6 stays because its sibling 2 is
// not in the affinity, which leaves {1, 6}. In NotItsOwnSibling, the list of 0 parses but does not
// contain 0, so it is unusable. In Garbage, 3 counts separately although the list of 2 names it,
// because its own list is reversed.
INSTANTIATE_TEST_SUITE_P(
    Topologies, PhysicalCores,
    ::testing::Values(
        CoresCase{"Interleaved", {0, 1, 2, 3, 4, 5, 6, 7}, interleaved, {0, 1, 2, 3}, {}},
        CoresCase{"Adjacent",
                  {0, 1, 2, 3},
                  {{siblings(0), "0-1\n"},
                   {siblings(1), "0-1\n"},
                   {siblings(2), "2-3\n"},
                   {siblings(3), "2-3\n"}},
                  {0, 2},
                  {}},
        CoresCase{"WithoutSmt",
                  {0, 1, 2},
                  {{siblings(0), "0\n"}, {siblings(1), "1\n"}, {siblings(2), "2\n"}},
                  {0, 1, 2},
                  {}},
        // The first sibling outside the affinity (taskset -c 4-7): the core is still there, on
        // the processor the program may use.
        CoresCase{"FirstSiblingNotAllowed", {4, 5, 6, 7}, interleaved, {4, 5, 6, 7}, {}},
        CoresCase{"PartOfTheAffinity", {1, 5, 6}, interleaved, {1, 6}, {}},
        // A missing or hostile list counts its processor as a core of its own, and says so.
        CoresCase{"Missing", {0, 1}, {{siblings(0), "0-1\n"}}, {0, 1}, {1}},
        CoresCase{"Garbage",
                  {0, 1, 2, 3},
                  {{siblings(0), "0-1\n"},
                   {siblings(1), "oops"},
                   {siblings(2), "2-3"},
                   {siblings(3), "3-2"}},
                  {0, 1, 2, 3},
                  {1, 3}},
        CoresCase{
            "NotItsOwnSibling", {0, 1}, {{siblings(0), "1\n"}, {siblings(1), "1\n"}}, {0, 1}, {0}},
        CoresCase{"HugeRange",
                  {0, 1},
                  {{siblings(0), "0-999999999\n"}, {siblings(1), "0-999999999\n"}},
                  {0},
                  {}},
        CoresCase{"NoAffinity", {}, interleaved, {}, {}}),
    TestSupport::caseName);

TEST(Pinning, BindsTheProcessToOneProcessorOfItsAffinity) {
    const std::vector<unsigned> affinity = Platform::processorAffinity();
    ASSERT_FALSE(affinity.empty());
    // The kernel's own mask, kept so that the end of the test can put it back for the tests that
    // follow in this process. Once the process is pinned, the checks are EXPECTs, so a failed one
    // still reaches that restore.
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    const unsigned last = affinity.back();
    EXPECT_EQ(Platform::Processors::pinTo(last), 0);
    EXPECT_EQ(Platform::processorAffinity(), std::vector<unsigned>{last});
    // The kernel moves the calling thread off a processor it may no longer use before the affinity
    // call returns, so no wait is needed here.
    EXPECT_EQ(sched_getcpu(), static_cast<int>(last));
    // A narrowed affinity can be widened again, so binding to the full list undoes the pin.
    EXPECT_EQ(Platform::Processors::bindTo(affinity), 0);
    EXPECT_EQ(Platform::processorAffinity(), affinity);
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}

TEST(Pinning, RefusesAProcessorBeyondTheMachine) {
    // CPU_SETSIZE is the first number a cpu_set_t has no bit for, and ~0u is the largest unsigned.
    // The error comes back as the return value, where 0 means success.
    EXPECT_EQ(Platform::Processors::pinTo(CPU_SETSIZE), EINVAL);
    EXPECT_EQ(Platform::Processors::pinTo(~0u), EINVAL);
    // The process keeps its affinity.
    EXPECT_GT(Platform::processorAffinity().size(), 0u);
}

}  // namespace ProcessorsTests
