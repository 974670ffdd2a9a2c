// The record through which the program reaches a dynamic array's storage, and the array kinds.
#pragma once

#include <cstdint>

// Kinds of array, as flags. The program creates only far, dynamic, numeric arrays (01h); the other
// flags name kinds it never creates, are recorded in the descriptor and otherwise change nothing:
// every array is dimensioned, released and sized as a far array.
namespace ArrayKind {
inline constexpr std::uint8_t far = 0x01;  // storage outside the program's data
inline constexpr std::uint8_t huge = 0x02;  // a block beyond 65536 bytes
inline constexpr std::uint8_t fixedList = 0x10;  // also kept in the list of arrays at fixed places
inline constexpr std::uint8_t stringElements = 0x20;
inline constexpr std::uint8_t staticStorage = 0x40;  // static elements; still freed on release
inline constexpr std::uint8_t near = 0x80;  // storage in the program's own data heap
}  // namespace ArrayKind

// One entry of the dimension table: count = upper - lower + 1 (1..32767) and the lower bound.
struct ArrayDimension {
    std::int16_t count = 0;
    std::int16_t lowerBound = 0;
};

// The most dimensions a descriptor has room for; dimensioning with more raises Subscript out of range.
inline constexpr std::uint8_t maxArrayRank = 8;

// Fields in their stored order. All zero means: never dimensioned, no storage.
//
// The heap's block list is threaded through `link`. On the original machine that is a 16-bit offset
// of the next descriptor in the program's data; here it is a plain pointer to it.
struct ArrayDescriptor {
    std::uint16_t dataOffset = 0;  // offset of the storage inside its block; 0 for a far array
    std::uint16_t segment = 0;  // paragraph of the storage block; 0: not allocated
    ArrayDescriptor* link = nullptr;  // next descriptor in the heap's block list (lower segment)
    std::uint16_t size = 0;  // the block's paragraphs (dimension stores the byte count on the way)
    std::uint8_t rank = 0;  // 0 until first dimensioned
    std::uint8_t kind = 0;  // ArrayKind flags
    std::uint16_t elementZeroOffset =
        0;  // data offset - linear position of the lower bounds x size
    std::uint16_t elementSize = 0;  // bytes per element
    ArrayDimension dimensions[maxArrayRank] = {};
};

// One pair of bounds as the program writes them: lower TO upper.
struct ArrayBounds {
    std::int16_t lower = 0;
    std::int16_t upper = 0;
};
