// The block list's two fixed entries and the set-up behind FarHeap::initialise, shared by the heap
// and the tests' view of it (runtime/FarHeapTesting.h).
#pragma once

#include <cstdint>

#include "runtime/FarHeap.h"

namespace FarHeap::Detail {

// The program's data below the heap: paragraph 0 up to the lower limit. Its link is always empty.
extern ArrayDescriptor bottom;
// The heap top; its link is the highest block, or the bottom entry.
extern ArrayDescriptor head;

// An empty block list over an arena of `paragraphs` (1..maxParagraphs); arenaDamagedOrTooSmall for
// any other size, the heap then left as it was.
SetupResult setUp(std::uint32_t paragraphs);

}  // namespace FarHeap::Detail
