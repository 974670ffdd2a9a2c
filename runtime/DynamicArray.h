// Arrays whose bounds are set and changed at run time, with storage in the far heap, and element
// access through their descriptor.
#pragma once

#include <cstdint>
#include <span>

#include "census/Census.h"
#include "numeric/Types.h"
#include "runtime/ArrayDescriptor.h"
#include "runtime/FarHeap.h"

namespace DynamicArray {

// Records kind, rank and element size, checks the bounds, completes the descriptor and obtains a
// zero-filled block. Errors: Duplicate definition when the array already has storage (nothing
// changes); Subscript out of range for bounds out of order, a count beyond 32767, a total beyond
// 65536 bytes (the array is left without storage), or a rank that is 0, beyond maxArrayRank or not
// the number of bounds given (nothing changes); Out of memory when the heap has no room.
void dimension(ArrayDescriptor& descriptor, std::uint8_t kind, std::uint8_t rank,
               std::uint16_t elementSize, std::span<const ArrayBounds> bounds);
// Releases the storage and dimensions the array anew; every element of the new storage is zero.
// A rank other than the recorded one is Subscript out of range, raised before anything changes.
void redimension(ArrayDescriptor& descriptor, std::uint8_t kind, std::uint8_t rank,
                 std::uint16_t elementSize, std::span<const ArrayBounds> bounds);
// Frees the storage, if any; rank, kind, element size and bounds stay in the descriptor.
void release(ArrayDescriptor& descriptor);

// The address of the element at linear position `position` (for one dimension, the subscript): in
// the block named by the segment, at element-0 offset + position x element size, modulo 65536.
// Blocks move when the heap is compacted, so the descriptor is read afresh at every access: the
// empty asm tells the compiler that any memory may have changed, so the three fields are loaded
// again here and never carried over from an earlier access (plain loads, which the compiler may
// still schedule and combine as it likes, unlike volatile ones). There is no bounds check: the
// caller keeps subscripts within the bounds.
inline std::uint8_t* elementAddress(const ArrayDescriptor& descriptor, std::int32_t position) {
    asm volatile("" ::: "memory");
    const std::uint16_t segment = descriptor.segment;
    const std::uint16_t zeroOffset = descriptor.elementZeroOffset;
    const std::uint16_t elementSize = descriptor.elementSize;
    const auto offset = static_cast<std::uint16_t>(static_cast<std::uint32_t>(zeroOffset) +
                                                   static_cast<std::uint32_t>(position) *
                                                       static_cast<std::uint32_t>(elementSize));
    return FarHeap::byteAddress(segment, offset);
}

// One Single element: its four bytes copied, no arithmetic. The compiler's own copy, not glibc's
// memcpy: under _FORTIFY_SOURCE with link-time optimisation the compiler sees the arena's size, and
// glibc's wrapper then turns every element store into a call to its checking copy, which spills the
// loop's values around it (the fill loop several times slower). Without link-time optimisation the
// arena's size is unknown here and the check was never made: the caller keeps subscripts within
// the bounds, and the address lies in the arena then.
inline void storeSingle(const ArrayDescriptor& descriptor, std::int32_t position, Single value) {
    Census::count(Census::Op::arrayStore);
    __builtin_memcpy(elementAddress(descriptor, position), &value.bits, sizeof value.bits);
}

}  // namespace DynamicArray
