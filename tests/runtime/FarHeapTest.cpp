// The far heap: first fit from the top, compaction, out-of-room and damaged block lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "numeric/testing/NamedCase.h"
#include "runtime/FarHeap.h"
#include "runtime/FarHeapTesting.h"
#include "support/Raised.h"

namespace {

using TestSupport::raisedBy;

// Writes a recognisable byte into every byte of the block: its paragraph number's low byte plus
// the byte's place in the paragraph, so that a block moved in the wrong order shows.
void stamp(const ArrayDescriptor& d) {
    for (std::uint32_t p = 0; p < d.size; ++p) {
        std::uint8_t* paragraph =
            FarHeap::paragraphAddress(static_cast<std::uint16_t>(d.segment + p));
        for (std::uint8_t b = 0; b < 16; ++b) {
            paragraph[b] = static_cast<std::uint8_t>(p * 7 + b + 1);
        }
    }
}

bool holdsStamp(const ArrayDescriptor& d) {
    for (std::uint32_t p = 0; p < d.size; ++p) {
        const std::uint8_t* paragraph =
            FarHeap::paragraphAddress(static_cast<std::uint16_t>(d.segment + p));
        for (std::uint8_t b = 0; b < 16; ++b) {
            if (paragraph[b] != static_cast<std::uint8_t>(p * 7 + b + 1)) {
                return false;
            }
        }
    }
    return true;
}

bool allZero(const ArrayDescriptor& d) {
    const std::uint8_t* bytes = FarHeap::paragraphAddress(d.segment);
    for (std::uint32_t i = 0; i < d.size * 16u; ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

// The block list from the highest block down, as segments.
std::vector<std::uint16_t> listedSegments() {
    std::vector<std::uint16_t> segments;
    for (const ArrayDescriptor* d = FarHeap::firstBlock(); d != nullptr && d->segment != 0;
         d = d->link) {
        segments.push_back(d->segment);
    }
    return segments;
}

// A heap of 100 paragraphs: numbers 1 to 100, top 101.
class SmallHeap : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(FarHeap::initialiseForTest(100), FarHeap::SetupResult::ok); }
    void TearDown() override { FarHeap::initialise(); }

    ArrayDescriptor a, b, c;
};

TEST_F(SmallHeap, BlocksStackDownFromTheTopAndAreZeroFilled) {
    ASSERT_EQ(FarHeap::topSegment(), 101);
    stamp(ArrayDescriptor{.segment = 1, .size = 100});  // dirty the whole arena first
    ASSERT_TRUE(FarHeap::allocate(a, 10));
    ASSERT_TRUE(FarHeap::allocate(b, 20));
    EXPECT_EQ(a.segment, 91);
    EXPECT_EQ(a.size, 10);
    EXPECT_EQ(b.segment, 71);
    EXPECT_EQ(listedSegments(), (std::vector<std::uint16_t>{91, 71}));
    EXPECT_TRUE(allZero(a));
    EXPECT_TRUE(allZero(b));
}

TEST_F(SmallHeap, ASmallerBlockGoesIntoTheHoleAtTheTop) {
    ASSERT_TRUE(FarHeap::allocate(a, 10));
    ASSERT_TRUE(FarHeap::allocate(b, 20));
    stamp(a);
    FarHeap::release(a);
    EXPECT_EQ(a.segment, 0);
    ASSERT_TRUE(FarHeap::allocate(c, 6));
    EXPECT_EQ(c.segment, 95);
    EXPECT_TRUE(allZero(c));
    EXPECT_EQ(listedSegments(), (std::vector<std::uint16_t>{95, 71}));
}

TEST_F(SmallHeap, AnEmptiedHeapGivesTheSamePlaceAgain) {
    ASSERT_TRUE(FarHeap::allocate(a, 10));
    FarHeap::release(a);
    ASSERT_TRUE(FarHeap::allocate(a, 3));
    EXPECT_EQ(a.segment, 98);
    EXPECT_EQ(FarHeap::firstBlock(), &a);
}

TEST_F(SmallHeap, CompactionMovesTheLowerBlockToTheTopAndUpdatesItsDescriptor) {
    ASSERT_TRUE(FarHeap::allocate(a, 10));  // 91..100
    ASSERT_TRUE(FarHeap::allocate(b, 20));  // 71..90
    stamp(b);
    FarHeap::release(a);
    // Gaps now: 10 at the top, 70 below b. 75 fits neither until b moves up.
    ASSERT_TRUE(FarHeap::allocate(c, 75));
    EXPECT_EQ(b.segment, 81);
    EXPECT_TRUE(holdsStamp(b));
    EXPECT_EQ(c.segment, 6);
    EXPECT_TRUE(allZero(c));
    EXPECT_EQ(listedSegments(), (std::vector<std::uint16_t>{81, 6}));
}

TEST_F(SmallHeap, NoRoomEvenAfterCompactionLeavesTheDescriptorWithoutStorage) {
    ASSERT_TRUE(FarHeap::allocate(a, 10));
    ASSERT_TRUE(FarHeap::allocate(b, 20));
    FarHeap::release(a);
    stamp(b);
    EXPECT_FALSE(FarHeap::allocate(c, 81));
    EXPECT_EQ(c.segment, 0);
    EXPECT_EQ(b.segment, 81);  // compaction still ran
    EXPECT_TRUE(holdsStamp(b));
    ASSERT_TRUE(FarHeap::allocate(c, 80));  // exactly the room that is left
    EXPECT_EQ(c.segment, 1);
}

TEST(FarHeapLimits, RequestsOf65536ParagraphsOrMoreFail) {
    ASSERT_EQ(FarHeap::initialiseForTest(FarHeap::maxParagraphs), FarHeap::SetupResult::ok);
    ArrayDescriptor d;
    EXPECT_FALSE(FarHeap::allocate(d, 65536));
    EXPECT_FALSE(FarHeap::allocate(d, 0x1'0001u));  // would wrap to 1 in 16 bits
    EXPECT_EQ(d.segment, 0);
    ASSERT_TRUE(FarHeap::allocate(d, FarHeap::maxParagraphs));  // the whole arena
    EXPECT_EQ(d.segment, FarHeap::lowerLimit);
    FarHeap::initialise();
}

TEST(FarHeapLimits, ArenaSizeOutsideTheSegmentRangeIsRefused) {
    EXPECT_EQ(FarHeap::initialiseForTest(0), FarHeap::SetupResult::arenaDamagedOrTooSmall);
    EXPECT_EQ(FarHeap::initialiseForTest(FarHeap::maxParagraphs + 1),
              FarHeap::SetupResult::arenaDamagedOrTooSmall);
    EXPECT_EQ(FarHeap::initialise(), FarHeap::SetupResult::ok);
}

// Moving a block larger than one move piece up by less than its size: the pieces overlap their own
// source, so a move in the wrong order would copy already-overwritten paragraphs.
TEST(FarHeapCompaction, LargeBlocksMoveIntactInOverlappingPieces) {
    ASSERT_EQ(FarHeap::initialiseForTest(12000), FarHeap::SetupResult::ok);
    ArrayDescriptor top, big, after;
    ASSERT_TRUE(FarHeap::allocate(top, 100));
    ASSERT_TRUE(FarHeap::allocate(big, 9000));
    stamp(big);
    FarHeap::release(top);
    ASSERT_TRUE(FarHeap::allocate(after, 2950));
    EXPECT_EQ(big.segment, FarHeap::topSegment() - 9000);
    EXPECT_TRUE(holdsStamp(big));
    FarHeap::initialise();
}

// Damage to the block list, and the operation that must find it.
struct Damage : TestSupport::NamedCase {
    std::function<void(ArrayDescriptor& a, ArrayDescriptor& b, ArrayDescriptor& stranger)> damage;
    std::function<void(ArrayDescriptor& a, ArrayDescriptor& b, ArrayDescriptor& stranger)>
        operation;
};

class DamagedList : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedList, IsFarHeapCorrupt) {
    ASSERT_EQ(FarHeap::initialiseForTest(100), FarHeap::SetupResult::ok);
    ArrayDescriptor a, b, stranger;
    ASSERT_TRUE(FarHeap::allocate(a, 10));
    ASSERT_TRUE(FarHeap::allocate(b, 20));
    stamp(a);
    GetParam().damage(a, b, stranger);
    EXPECT_EQ(raisedBy([&] { GetParam().operation(a, b, stranger); }), ErrorCodes::farHeapCorrupt);
    EXPECT_TRUE(holdsStamp(a));  // nothing moved before the damage was found
    FarHeap::initialise();
}

void compactHeap(ArrayDescriptor&, ArrayDescriptor&, ArrayDescriptor&) { FarHeap::compact(); }
void releaseB(ArrayDescriptor&, ArrayDescriptor& b, ArrayDescriptor&) { FarHeap::release(b); }
void releaseStranger(ArrayDescriptor&, ArrayDescriptor&, ArrayDescriptor& s) {
    FarHeap::release(s);
}
void allocateTooMuch(ArrayDescriptor&, ArrayDescriptor&, ArrayDescriptor& s) {
    (void)FarHeap::allocate(s, 71);  // fits no gap, so compaction runs
}

INSTANTIATE_TEST_SUITE_P(
    FarHeap, DamagedList,
    ::testing::Values(
        Damage{"ReleaseOfADescriptorNeverAllocated",
               [](ArrayDescriptor&, ArrayDescriptor&, ArrayDescriptor& s) { s.segment = 50; },
               releaseStranger},
        Damage{"ReleaseTwice",
               [](ArrayDescriptor&, ArrayDescriptor& b, ArrayDescriptor&) {
                   FarHeap::release(b);
                   b.segment = 71;
               },
               releaseB},
        Damage{"LowerBlockAboveTheOneBeforeCompacted",
               [](ArrayDescriptor&, ArrayDescriptor& b, ArrayDescriptor&) { b.segment = 95; },
               compactHeap},
        Damage{"BlockReachingIntoTheOneAboveCompacted",
               [](ArrayDescriptor&, ArrayDescriptor& b, ArrayDescriptor&) { b.size = 21; },
               compactHeap},
        Damage{"LinkCutCompacted",
               [](ArrayDescriptor&, ArrayDescriptor& b, ArrayDescriptor&) { b.link = nullptr; },
               compactHeap},
        Damage{"LinkCutReleasedBelow",
               [](ArrayDescriptor& a, ArrayDescriptor&, ArrayDescriptor&) { a.link = nullptr; },
               releaseB},
        Damage{"LinkIntoALoopReleased",
               [](ArrayDescriptor& a, ArrayDescriptor& b, ArrayDescriptor&) { b.link = &a; },
               releaseStranger},
        Damage{"LinkIntoALoopCompactedByAnAllocation",
               [](ArrayDescriptor& a, ArrayDescriptor& b, ArrayDescriptor&) { b.link = &a; },
               allocateTooMuch}),
    TestSupport::caseName);

}  // namespace
