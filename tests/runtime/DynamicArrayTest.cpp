// Dynamic arrays: the descriptor after dimensioning, the bound and size checks with the state each
// error leaves, redimension and release, and element access through the descriptor.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "numeric/testing/NamedCase.h"
#include "runtime/DynamicArray.h"
#include "runtime/DynamicArrayTesting.h"
#include "runtime/FarHeap.h"
#include "runtime/FarHeapTesting.h"
#include "support/Raised.h"

namespace {

using TestSupport::raisedBy;

// Exercises arrays whose descriptor records where their storage lies in a far heap counted in
// 16-byte paragraphs. Dimensioning checks the request, takes a block from the top of the heap
// downwards and fills the descriptor; the heap's list then refers to that same descriptor, which
// lets it update the segment when it moves a block. Segment 0 means no storage. The fixture resets
// the heap around each test, and this nonzero pattern marks elements so that kept and cleared
// storage can be told apart.
constexpr Single pattern{0x410FBB1E};

class ArrayTest : public ::testing::Test {
protected:
    // Starts from an empty heap, which the exact segment numbers expected below rely on.
    void SetUp() override { ASSERT_EQ(FarHeap::initialise(), FarHeap::SetupResult::ok); }
    // Replaces any small arena a test has set up and drops blocks still tied to the fixture's
    // descriptor.
    void TearDown() override { FarHeap::initialise(); }

    // One dimension of far four-byte elements unless the test says otherwise.
    static void dimension1(ArrayDescriptor& d, std::int16_t lower, std::int16_t upper,
                           std::uint16_t elementSize = 4, std::uint8_t kind = ArrayKind::far) {
        const std::array<ArrayBounds, 1> b{ArrayBounds{lower, upper}};
        DynamicArray::dimension(d, kind, 1, elementSize, b);
    }
    static void redimension1(ArrayDescriptor& d, std::int16_t lower, std::int16_t upper) {
        const std::array<ArrayBounds, 1> b{ArrayBounds{lower, upper}};
        DynamicArray::redimension(d, ArrayKind::far, 1, 4, b);
    }
    static void fill(const ArrayDescriptor& d, std::int32_t lower, std::int32_t upper) {
        for (std::int32_t i = lower; i <= upper; ++i) {
            DynamicArray::storeSingle(d, i, pattern);
        }
    }
    // Looks at the bits, so a negative zero would count as not cleared.
    static bool allZero(const ArrayDescriptor& d, std::int32_t lower, std::int32_t upper) {
        for (std::int32_t i = lower; i <= upper; ++i) {
            if (DynamicArray::loadSingle(d, i).bits != 0) {
                return false;
            }
        }
        return true;
    }

    // Begins without storage and with rank 0.
    ArrayDescriptor array;
};

// 1000 elements of 4 bytes are 4000 bytes, or 250 paragraphs. The zero offset is where element 0
// would lie: 0 - 1 x 4 wraps to 0xFFFC in 16 bits, and adding 4 for element 1 wraps back to 0.
TEST_F(ArrayTest, FillArrayDescriptorAfterDimensioning) {
    dimension1(array, 1, 1000);
    EXPECT_EQ(array.dataOffset, 0);
    EXPECT_EQ(array.segment, FarHeap::topSegment() - 250);
    EXPECT_EQ(array.size, 250);
    EXPECT_EQ(array.rank, 1);
    EXPECT_EQ(array.kind, 0x01);
    EXPECT_EQ(array.elementZeroOffset, 0xFFFC);
    EXPECT_EQ(array.elementSize, 4);
    EXPECT_EQ(array.dimensions[0].count, 1000);
    EXPECT_EQ(array.dimensions[0].lowerBound, 1);
    EXPECT_TRUE(allZero(array, 1, 1000));
}

// A one-dimensional array of four-byte elements and the block it should get.
struct SizeCase : TestSupport::NamedCase {
    std::int16_t lower;
    std::int16_t upper;
    std::uint16_t paragraphs;
    // Minus the lower bound times 4, modulo 65536: a lower bound of 1 gives 0xFFFC, and -5 gives
    // 20.
    std::uint16_t zeroOffset;
};

class ArraySizes : public ArrayTest, public ::testing::WithParamInterface<SizeCase> {};

// Bounds 1 to 10 need 40 bytes and get 3 paragraphs, 48 bytes. The last element starts at byte 36,
// past the start of the final paragraph at 32, and ends at 40.
TEST_P(ArraySizes, BlockIsRoundedUpToWholeParagraphs) {
    const SizeCase c = GetParam();
    dimension1(array, c.lower, c.upper);
    EXPECT_EQ(array.size, c.paragraphs);
    EXPECT_EQ(array.elementZeroOffset, c.zeroOffset);
    // First and last element lie in the block: first at its start, last in its final paragraph.
    const std::uint8_t* block = FarHeap::paragraphAddress(array.segment);
    EXPECT_EQ(DynamicArray::elementAddress(array, c.lower), block);
    const std::uint8_t* last = DynamicArray::elementAddress(array, c.upper);
    EXPECT_GE(last, block + (c.paragraphs - 1) * 16);
    EXPECT_LE(last + 4, block + c.paragraphs * 16);
}

// The last case is the largest block allowed. Its final element starts at byte 65532, so the
// offset arithmetic must wrap without leaving the block.
INSTANTIATE_TEST_SUITE_P(DynamicArray, ArraySizes,
                         ::testing::Values(SizeCase{"Bytes4000", 1, 1000, 250, 0xFFFC},
                                           SizeCase{"Bytes1200", 1, 300, 75, 0xFFFC},
                                           SizeCase{"Bytes40Take48", 1, 10, 3, 0xFFFC},
                                           SizeCase{"OneElement", 1, 1, 1, 0xFFFC},
                                           SizeCase{"NegativeLowerBound", -5, 5, 3, 20},
                                           // offsets wrap
                                           SizeCase{"Exactly65536Bytes", 1, 16384, 4096, 0xFFFC}),
                         TestSupport::caseName);

// The caller combines the subscripts into one position, row x 5 + column, where 5 is the count of
// the second dimension. The first element (1, 0) has position 5, so position 13 is 8 elements, or
// 32 bytes, into the block.
TEST_F(ArrayTest, TwoDimensionsUseHornersRule) {
    const std::array<ArrayBounds, 2> b{ArrayBounds{1, 3}, ArrayBounds{0, 4}};
    DynamicArray::dimension(array, ArrayKind::far, 2, 4, b);
    EXPECT_EQ(array.dimensions[0].count, 3);
    EXPECT_EQ(array.dimensions[1].count, 5);
    EXPECT_EQ(array.elementZeroOffset, static_cast<std::uint16_t>(-20));  // -(1 x 5 + 0) x 4
    EXPECT_EQ(array.size, 4);  // 60 bytes
    // Element (2, 3): position 2 x 5 + 3 = 13, the ninth element in row order.
    EXPECT_EQ(DynamicArray::elementAddress(array, 13),
              FarHeap::paragraphAddress(array.segment) + 32);
}

// Each failing dimension: its error and what the descriptor holds afterwards. The descriptor starts
// released with another kind and element size, so it shows which fields the failure updated.
struct DimensionFailure : TestSupport::NamedCase {
    std::vector<ArrayBounds> bounds;
    std::uint16_t elementSize;
    ErrorCode error;
    bool fieldsUpdated;  // rank, kind and element size already hold the new values
};

class DimensionFailures : public ArrayTest,
                          public ::testing::WithParamInterface<DimensionFailure> {};

// The rows show the order of the checks: the rank limit is tested before anything is written, then
// rank, kind and element size are stored, and only then are the counts and the total size tested.
TEST_P(DimensionFailures, RaiseAndLeaveTheArrayWithoutStorage) {
    const DimensionFailure& c = GetParam();
    array.rank = 1;
    array.kind = ArrayKind::staticStorage;
    array.elementSize = 2;
    const auto rank = static_cast<std::uint8_t>(c.bounds.size());
    EXPECT_EQ(raisedBy([&] {
                  DynamicArray::dimension(array, ArrayKind::far, rank, c.elementSize, c.bounds);
              }),
              c.error);
    EXPECT_EQ(array.segment, 0);
    // A refused request must not leave the descriptor in the heap's list.
    EXPECT_EQ(FarHeap::firstBlock(), nullptr);
    if (c.fieldsUpdated) {
        EXPECT_EQ(array.rank, rank);
        EXPECT_EQ(array.kind, ArrayKind::far);
        EXPECT_EQ(array.elementSize, c.elementSize);
    } else {
        EXPECT_EQ(array.rank, 1);
        EXPECT_EQ(array.kind, ArrayKind::staticStorage);
        EXPECT_EQ(array.elementSize, 2);
    }
}

// Bounds 5 to 4 give a count of 0, which is refused like a negative one. A count of 65536 would be
// 0 in 16 bits. The 32768 one-byte elements would fit in a block, so that row tests the count
// limit alone. 16385 x 4 is 65540 bytes, one element too many, and the three large dimensions need
// about 1.4 x 10^14 bytes, so the product must not be cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    DynamicArray, DimensionFailures,
    ::testing::Values(
        DimensionFailure{"UpperBelowLower", {{5, 4}}, 4, ErrorCodes::subscriptOutOfRange, true},
        DimensionFailure{
            "CountOf65536", {{-32768, 32767}}, 4, ErrorCodes::subscriptOutOfRange, true},
        DimensionFailure{"CountOf32768", {{0, 32767}}, 1, ErrorCodes::subscriptOutOfRange, true},
        DimensionFailure{"SecondDimensionOutOfOrder",
                         {{1, 10}, {3, 2}},
                         4,
                         ErrorCodes::subscriptOutOfRange,
                         true},
        DimensionFailure{"Bytes65540", {{1, 16385}}, 4, ErrorCodes::subscriptOutOfRange, true},
        DimensionFailure{"TotalBeyond32Bits",
                         {{1, 32767}, {1, 32767}, {1, 32767}},
                         4,
                         ErrorCodes::subscriptOutOfRange,
                         true},
        DimensionFailure{"MoreDimensionsThanTheDescriptorHolds",
                         std::vector<ArrayBounds>(maxArrayRank + 1, ArrayBounds{1, 1}), 4,
                         ErrorCodes::subscriptOutOfRange, false}),
    TestSupport::caseName);

// The largest count, with two-byte elements so that the total stays within 65536 bytes.
TEST_F(ArrayTest, CountOf32767IsAccepted) {
    dimension1(array, 0, 32766, 2);
    EXPECT_EQ(array.dimensions[0].count, 32767);
    EXPECT_EQ(array.size, 4096);  // 65534 bytes
}

// The rank is compared with the number of bounds before any field is written, so the descriptor
// keeps its initial rank of 0.
TEST_F(ArrayTest, RankDisagreeingWithTheBoundsChangesNothing) {
    const std::array<ArrayBounds, 1> b{ArrayBounds{1, 10}};
    EXPECT_EQ(raisedBy([&] { DynamicArray::dimension(array, ArrayKind::far, 2, 4, b); }),
              ErrorCodes::subscriptOutOfRange);
    EXPECT_EQ(array.rank, 0);
    EXPECT_EQ(array.segment, 0);
}

// The second request differs in bounds, element size and kind, so a field written before the check
// would show in the comparison. The stored elements must survive as well.
TEST_F(ArrayTest, DimensioningAnArrayWithStorageIsADuplicateDefinition) {
    dimension1(array, 1, 1000);
    fill(array, 1, 1000);
    const ArrayDescriptor before = array;
    EXPECT_EQ(raisedBy([&] { dimension1(array, 1, 10, 2, ArrayKind::near); }),
              ErrorCodes::duplicateDefinition);
    EXPECT_EQ(std::memcmp(&before, &array, sizeof array), 0);
    EXPECT_EQ(DynamicArray::loadSingle(array, 1000), pattern);
}

// The arena is one paragraph short of the 250 needed. The failure leaves the descriptor fit for
// another attempt: 996 x 4 is 3984 bytes, exactly 249 paragraphs, so the block reaches down to the
// lower limit.
TEST_F(ArrayTest, NoRoomIsOutOfMemoryAndLeavesNoStorage) {
    FarHeap::initialiseForTest(249);
    EXPECT_EQ(raisedBy([&] { dimension1(array, 1, 1000); }), ErrorCodes::outOfMemory);
    EXPECT_EQ(array.segment, 0);
    dimension1(array, 1, 996);  // 249 paragraphs: exactly the arena
    EXPECT_EQ(array.segment, FarHeap::lowerLimit);
}

// The old block is freed before the new one is taken, so the array lands at the same segment
// again; otherwise it would lie below the old block. The same memory held the pattern, so zeros
// prove that it was cleared.
TEST_F(ArrayTest, RedimensionToTheSameBoundsGivesZeroedStorage) {
    dimension1(array, 1, 1000);
    fill(array, 1, 1000);
    redimension1(array, 1, 1000);
    EXPECT_EQ(array.segment, FarHeap::topSegment() - 250);
    EXPECT_TRUE(allZero(array, 1, 1000));
}

// The rank is checked before the old block is released, so this error costs no data, unlike a
// failure in the bounds or the size.
TEST_F(ArrayTest, RedimensionWithAnotherRankKeepsTheOldStorage) {
    dimension1(array, 1, 1000);
    fill(array, 1, 1000);
    const ArrayDescriptor before = array;
    const std::array<ArrayBounds, 2> b{ArrayBounds{1, 10}, ArrayBounds{1, 10}};
    EXPECT_EQ(raisedBy([&] { DynamicArray::redimension(array, ArrayKind::far, 2, 4, b); }),
              ErrorCodes::subscriptOutOfRange);
    EXPECT_EQ(std::memcmp(&before, &array, sizeof array), 0);
    EXPECT_EQ(FarHeap::firstBlock(), &array);
    EXPECT_EQ(DynamicArray::loadSingle(array, 1), pattern);
}

// The rank agrees here, so the old storage is already gone when 16385 elements prove too many.
// Callers cannot count on the old contents after this error.
TEST_F(ArrayTest, FailedRedimensionLeavesTheArrayReleased) {
    dimension1(array, 1, 1000);
    EXPECT_EQ(raisedBy([&] { redimension1(array, 1, 16385); }), ErrorCodes::subscriptOutOfRange);
    EXPECT_EQ(array.segment, 0);
    EXPECT_EQ(FarHeap::firstBlock(), nullptr);

    // The second part fills an arena of 250 paragraphs completely, so even a request for 16 bytes,
    // one paragraph, has no room.
    FarHeap::initialiseForTest(250);
    array = ArrayDescriptor{};
    dimension1(array, 1, 1000);
    ArrayDescriptor other;
    EXPECT_EQ(raisedBy([&] { dimension1(other, 1, 4); }), ErrorCodes::outOfMemory);
    EXPECT_EQ(other.segment, 0);
}

// Only the segment is cleared. Bounds -3 to 7 leave a count of 11, and the kept rank of 1 still
// rejects a redimension to two dimensions although there is no storage left to protect.
TEST_F(ArrayTest, ReleaseKeepsTheShapeForTheNextRankCheck) {
    dimension1(array, -3, 7);
    DynamicArray::release(array);
    EXPECT_EQ(array.segment, 0);
    EXPECT_EQ(array.rank, 1);
    EXPECT_EQ(array.kind, ArrayKind::far);
    EXPECT_EQ(array.elementSize, 4);
    EXPECT_EQ(array.dimensions[0].count, 11);
    EXPECT_EQ(array.dimensions[0].lowerBound, -3);
    EXPECT_EQ(FarHeap::firstBlock(), nullptr);
    DynamicArray::release(array);  // nothing to free: no error
    const std::array<ArrayBounds, 2> b{ArrayBounds{1, 2}, ArrayBounds{1, 2}};
    EXPECT_EQ(raisedBy([&] { DynamicArray::redimension(array, ArrayKind::far, 2, 4, b); }),
              ErrorCodes::subscriptOutOfRange);
}

// Releasing the upper array leaves a gap of 25 paragraphs at the top. The request for 12000 bytes
// fits only once the lower array has moved up by 25. An element address taken before such a
// request would be stale, so elements are reached through the descriptor each time.
TEST_F(ArrayTest, ElementsFollowTheirBlockWhenCompactionMovesIt) {
    FarHeap::initialiseForTest(1000);
    ArrayDescriptor above;
    dimension1(above, 1, 100);  // 25 paragraphs at the top
    dimension1(array, 1, 1000);  // 250 below them
    for (std::int32_t i = 1; i <= 1000; ++i) {
        // Each element holds its own index, so a block copied to the wrong place or only in part
        // is noticed.
        DynamicArray::storeSingle(array, i, Single{static_cast<std::uint32_t>(i)});
    }
    const std::uint16_t oldSegment = array.segment;
    DynamicArray::release(above);
    // 750 paragraphs: more than either gap (25 above, 725 below), all that is left once compacted.
    ArrayDescriptor big;
    dimension1(big, 1, 6000, 2);
    // The heap has changed the segment in the array's own descriptor; the test does not touch it.
    EXPECT_EQ(array.segment, oldSegment + 25);
    EXPECT_EQ(big.segment, FarHeap::lowerLimit);
    for (std::int32_t i = 1; i <= 1000; ++i) {
        // Stops at the first wrong element instead of reporting up to a thousand.
        ASSERT_EQ(DynamicArray::loadSingle(array, i).bits, static_cast<std::uint32_t>(i)) << i;
    }
}

}  // namespace
