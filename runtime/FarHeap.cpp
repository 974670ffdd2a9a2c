// The far heap's block list, allocation, release and compaction, and the arena itself.
#include "runtime/FarHeap.h"

#include <algorithm>
#include <cstring>

#include "census/Census.h"
#include "errors/ErrorCode.h"
#include "errors/Raise.h"
#include "runtime/FarHeapInternal.h"

namespace FarHeap {

namespace Detail {
// Obtained once, with the program; only the paragraphs blocks have used are ever touched.
alignas(16) std::uint8_t arena[static_cast<std::size_t>(maxParagraphs) * paragraphBytes];

ArrayDescriptor bottom{.segment = 0, .size = lowerLimit};
ArrayDescriptor head{.segment = static_cast<std::uint16_t>(lowerLimit + defaultParagraphs),
                     .link = &bottom};

SetupResult setUp(std::uint32_t paragraphs) {
    if (paragraphs == 0 || paragraphs > maxParagraphs) {
        return SetupResult::arenaDamagedOrTooSmall;
    }
    bottom = ArrayDescriptor{.segment = 0, .size = lowerLimit};
    head = ArrayDescriptor{.segment = static_cast<std::uint16_t>(lowerLimit + paragraphs),
                           .link = &bottom};
    return SetupResult::ok;
}

}  // namespace Detail

namespace {

using Detail::bottom;
using Detail::head;

[[noreturn]] void corrupt() { Runtime::raiseError(ErrorCodes::farHeapCorrupt); }

// The entry after `entry`, checked: every entry but the bottom one has a successor, and segments
// strictly descend. Strict descent also means a damaged list cannot lead a walk round in a circle.
ArrayDescriptor& successor(const ArrayDescriptor& entry) {
    ArrayDescriptor* next = entry.link;
    if (next == nullptr || next->segment >= entry.segment) [[unlikely]] {
        corrupt();
    }
    return *next;
}

std::uint32_t endOf(const ArrayDescriptor& entry) {
    return std::uint32_t{entry.segment} + entry.size;
}

// Places the block at the top of the gap below `above`, between it and `below`, and clears it.
void place(ArrayDescriptor& descriptor, ArrayDescriptor& above, ArrayDescriptor& below,
           std::uint32_t paragraphs) {
    descriptor.segment = static_cast<std::uint16_t>(above.segment - paragraphs);
    descriptor.size = static_cast<std::uint16_t>(paragraphs);
    descriptor.link = &below;
    above.link = &descriptor;
    std::memset(paragraphAddress(descriptor.segment), 0, paragraphs * Detail::paragraphBytes);
}

// Moves `paragraphs` paragraphs from `from` up to `to` (to > from; the two may overlap). The pieces
// are taken from the top down, so no piece overwrites source paragraphs not yet moved.
void moveUp(std::uint16_t from, std::uint16_t to, std::uint32_t paragraphs) {
    std::uint32_t remaining = paragraphs;
    while (remaining > 0) {
        const std::uint32_t piece = std::min(remaining, moveChunkParagraphs);
        remaining -= piece;
        std::memmove(paragraphAddress(static_cast<std::uint16_t>(to + remaining)),
                     paragraphAddress(static_cast<std::uint16_t>(from + remaining)),
                     piece * Detail::paragraphBytes);
    }
}

}  // namespace

SetupResult initialise() { return Detail::setUp(defaultParagraphs); }

bool allocate(ArrayDescriptor& descriptor, std::uint32_t paragraphs) {
    Census::count(Census::Op::heapAllocate);
    const std::uint32_t wanted = std::max<std::uint32_t>(paragraphs, 1);
    if (wanted > 0xFFFFu) {
        return false;
    }

    // First fit from the top. A gap is measured as signed: overlapping entries of a damaged list
    // make it negative, which fits nothing (compaction then reports the damage).
    ArrayDescriptor* entry = &head;
    for (;;) {
        ArrayDescriptor& next = successor(*entry);
        const std::int64_t gap = std::int64_t{entry->segment} - std::int64_t{endOf(next)};
        if (gap >= std::int64_t{wanted}) {
            place(descriptor, *entry, next, wanted);
            return true;
        }
        if (&next == &bottom) {
            break;
        }
        entry = &next;
    }

    // No gap is large enough: close them all up and try the one gap that is left.
    compact();
    ArrayDescriptor* lowest = &head;
    while (lowest->link != &bottom) {
        lowest = lowest->link;
    }
    if (std::int64_t{lowest->segment} - std::int64_t{endOf(bottom)} >= std::int64_t{wanted}) {
        place(descriptor, *lowest, bottom, wanted);
        return true;
    }
    return false;
}

void release(ArrayDescriptor& descriptor) {
    Census::count(Census::Op::heapRelease);
    ArrayDescriptor* entry = &head;
    while (entry->link != &descriptor) {
        if (entry == &bottom) {
            corrupt();  // walked the whole list without finding it
        }
        entry = &successor(*entry);
    }
    entry->link = descriptor.link;
    descriptor.segment = 0;
    descriptor.link = nullptr;
}

void compact() {
    Census::count(Census::Op::heapCompact);

    // Check the whole list first, so that a damaged one is reported before any block has moved:
    // segments strictly descending, no block reaching into the one above it, the walk ending at
    // the bottom entry and the bottom entry's link empty. A block then never moves down.
    const ArrayDescriptor* above = &head;
    for (;;) {
        const ArrayDescriptor& entry = successor(*above);
        if (endOf(entry) > above->segment) {
            corrupt();
        }
        if (&entry == &bottom) {
            break;
        }
        above = &entry;
    }
    if (bottom.link != nullptr) {
        corrupt();
    }

    std::uint32_t packedTop = head.segment;
    for (ArrayDescriptor* entry = head.link; entry != &bottom; entry = entry->link) {
        const auto target = static_cast<std::uint16_t>(packedTop - entry->size);
        if (target != entry->segment) {
            moveUp(entry->segment, target, entry->size);
            entry->segment = target;
        }
        packedTop = target;
    }
}

}  // namespace FarHeap
