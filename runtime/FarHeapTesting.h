// What the tests may do to the far heap beyond its public operations, and what they may read of its
// block list. The program never includes this header; runtime/FarHeapTesting.cpp is built only with
// the tests.
#pragma once

#include <cstdint>

#include "runtime/FarHeap.h"

namespace FarHeap {

// Sets the heap up anew over an arena of `paragraphs` (1..maxParagraphs), forgetting every block;
// arenaDamagedOrTooSmall when the size is outside that range (the heap is then left as it was).
SetupResult initialiseForTest(std::uint32_t paragraphs);

// The heap top: the head entry's segment.
std::uint16_t topSegment();
// The first descriptor of the block list (the highest block), or nullptr when the heap is empty.
const ArrayDescriptor* firstBlock();

}  // namespace FarHeap
