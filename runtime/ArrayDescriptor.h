// The record through which the program reaches a dynamic array's storage.
#pragma once

#include <cstdint>

// Kinds of array, as flags. The program creates only far, dynamic, numeric arrays (01h).
namespace ArrayKind {
inline constexpr std::uint8_t far = 0x01;
inline constexpr std::uint8_t huge = 0x02;
inline constexpr std::uint8_t fixedList = 0x10;
inline constexpr std::uint8_t stringElements = 0x20;
inline constexpr std::uint8_t staticStorage = 0x40;
inline constexpr std::uint8_t near = 0x80;
}  // namespace ArrayKind

struct ArrayDimension {
    std::int16_t count = 0;
    std::int16_t lowerBound = 0;
};

// One-dimensional descriptor (the program's arrays have rank 1); fields in their stored order.
struct ArrayDescriptor {
    std::uint16_t dataOffset = 0;
    std::uint16_t segment = 0;         // paragraph of the storage block; 0: not allocated
    ArrayDescriptor* link = nullptr;   // next descriptor in the heap's block list
    std::uint16_t size = 0;            // in paragraphs for a far array
    std::uint8_t rank = 0;
    std::uint8_t kind = 0;
    std::uint16_t elementZeroOffset = 0;  // wraps modulo 65536
    std::uint16_t elementSize = 0;
    ArrayDimension dimensions[1] = {};
};

struct ArrayBounds {
    std::int16_t lower = 0;
    std::int16_t upper = 0;
};
