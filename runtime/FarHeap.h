// The far heap: 16-byte paragraphs in one memory arena, holding the storage of dynamic arrays.
#pragma once

#include <cstdint>

#include "runtime/ArrayDescriptor.h"

namespace FarHeap {

enum class SetupResult : std::uint8_t { ok, arenaDamagedOrTooSmall, otherFailure };

// Obtains the arena once, at start-up.
SetupResult initialise();

// Places a zero-filled block of `paragraphs` for the descriptor; false when no gap fits even after
// compaction.
bool allocate(ArrayDescriptor& descriptor, std::uint32_t paragraphs);
void release(ArrayDescriptor& descriptor);
void compact();

// The first byte of paragraph `segment`.
std::uint8_t* paragraphAddress(std::uint16_t segment);

}  // namespace FarHeap
