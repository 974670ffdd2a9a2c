// The tests' set-up and view of the far heap.
#include "runtime/FarHeapTesting.h"

#include "runtime/FarHeapInternal.h"

namespace FarHeap {

SetupResult initialiseForTest(std::uint32_t paragraphs) { return Detail::setUp(paragraphs); }

std::uint16_t topSegment() { return Detail::head.segment; }

const ArrayDescriptor* firstBlock() {
    return Detail::head.link == &Detail::bottom ? nullptr : Detail::head.link;
}

}  // namespace FarHeap
