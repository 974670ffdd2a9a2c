// What the tests may do to the far heap beyond its public operations. The program never includes
// this header.
#pragma once

#include <cstdint>

#include "runtime/FarHeap.h"

namespace FarHeap {

// Sets the heap up anew over an arena of `paragraphs` (1..maxParagraphs), forgetting every block;
// arenaDamagedOrTooSmall when the size is outside that range (the heap is then left as it was).
SetupResult initialiseForTest(std::uint32_t paragraphs);

}  // namespace FarHeap
