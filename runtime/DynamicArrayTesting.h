// What the tests may read of an array beyond what the program does with it. The program never
// includes this header.
#pragma once

#include <cstdint>
#include <cstring>

#include "numeric/Types.h"
#include "runtime/ArrayDescriptor.h"
#include "runtime/DynamicArray.h"

namespace DynamicArray {

// One Single element, its four bytes copied back.
inline Single loadSingle(const ArrayDescriptor& descriptor, std::int32_t position) {
    Single value;
    std::memcpy(&value.bits, elementAddress(descriptor, position), sizeof value.bits);
    return value;
}

}  // namespace DynamicArray
