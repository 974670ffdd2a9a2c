// Placeholder: the real array service lands with the heap.
#include "runtime/DynamicArray.h"

namespace DynamicArray {

void dimension(ArrayDescriptor&, std::uint8_t, std::uint8_t, std::uint16_t,
               std::span<const ArrayBounds>) {}
void redimension(ArrayDescriptor&, std::uint8_t, std::uint8_t, std::uint16_t,
                 std::span<const ArrayBounds>) {}
void release(ArrayDescriptor&) {}

}  // namespace DynamicArray
