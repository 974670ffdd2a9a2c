// The far heap: 16-byte paragraphs in one memory arena, holding the storage of dynamic arrays.
//
// Paragraph numbers (segments) are 16-bit. The arena covers the paragraphs from the heap's lower
// limit up to, not including, the heap top. The heap keeps no free list: one singly linked list of
// the descriptors of all allocated blocks, in descending segment order, runs from a head entry
// (segment = heap top, size 0) to a bottom entry standing for the program's data below the heap
// (segment 0, so 0 is never a block). Free space is whatever lies between one block and the next.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/ArrayDescriptor.h"

namespace FarHeap {

enum class SetupResult : std::uint8_t { ok, arenaDamagedOrTooSmall, otherFailure };

// The first paragraph above the program's data; every block lies at or above it.
inline constexpr std::uint16_t lowerLimit = 1;
// The largest arena: the heap top must itself be a 16-bit paragraph number.
inline constexpr std::uint32_t maxParagraphs = 0xFFFFu - lowerLimit;
// What the program asks for: room for the 1000-element array many times over.
inline constexpr std::uint32_t defaultParagraphs = 8192;  // 128 KiB
// Blocks are moved in pieces of at most this many paragraphs.
inline constexpr std::uint32_t moveChunkParagraphs = 4096;

// Sets the heap up once, at start-up: an empty block list over the default arena.
SetupResult initialise();

// Places a zero-filled block of `paragraphs` for the descriptor (which must not hold a block), at
// the top of the first gap from the heap top that is large enough, compacting the heap when there is
// none. Sets the descriptor's segment, size and link. A request for 0 paragraphs takes one, so every
// block has a paragraph of its own. False when nothing fits even after compaction, or for a request
// of 65536 paragraphs or more.
bool allocate(ArrayDescriptor& descriptor, std::uint32_t paragraphs);
// Unlinks the descriptor's block and sets its segment to 0; the memory is not cleared. A descriptor
// that is not in the list, or a list out of order, is the fatal Far heap corrupt (9804h).
void release(ArrayDescriptor& descriptor);
// Moves every block up against the block above it (the first against the heap top), so that all
// free space is one gap just above the lower limit; updates the descriptors. A damaged list is the
// fatal Far heap corrupt (9804h), raised before anything is moved.
void compact();

namespace Detail {
inline constexpr std::size_t paragraphBytes = 16;
// The arena's memory, the lowest paragraph (lowerLimit) first. Owned by FarHeap.cpp; declared here
// only so that element access can compute an address without a call.
alignas(16) extern std::uint8_t arena[];
}  // namespace Detail

// The first byte of paragraph `segment` (lowerLimit up to the heap top).
inline std::uint8_t* paragraphAddress(std::uint16_t segment) {
    return Detail::arena + static_cast<std::size_t>(segment - lowerLimit) * Detail::paragraphBytes;
}

// Byte `offset` of the block at paragraph `segment` (lowerLimit up to the heap top): the same byte
// as paragraphAddress(segment) + offset, reached through the linear address segment x 16 + offset
// as the machine forms it. The arena's own first paragraph is lowerLimit, so the lowerLimit x 16
// taken off folds into the store's displacement, and the element store needs one shift and one add
// beside the arena's base.
inline std::uint8_t* byteAddress(std::uint16_t segment, std::uint16_t offset) {
    const std::uint32_t linear =
        std::uint32_t{segment} * static_cast<std::uint32_t>(Detail::paragraphBytes) + offset;
    return Detail::arena + (static_cast<std::ptrdiff_t>(linear) -
                            static_cast<std::ptrdiff_t>(lowerLimit * Detail::paragraphBytes));
}

}  // namespace FarHeap
