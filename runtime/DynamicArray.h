// Arrays whose bounds are set and changed at run time, with storage in the far heap.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/ArrayDescriptor.h"

namespace DynamicArray {

void dimension(ArrayDescriptor& descriptor, std::uint8_t kind, std::uint8_t rank,
               std::uint16_t elementSize, std::span<const ArrayBounds> bounds);
void redimension(ArrayDescriptor& descriptor, std::uint8_t kind, std::uint8_t rank,
                 std::uint16_t elementSize, std::span<const ArrayBounds> bounds);
void release(ArrayDescriptor& descriptor);

}  // namespace DynamicArray
