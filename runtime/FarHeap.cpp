// Placeholder: the real paragraph heap lands with the array service.
#include "runtime/FarHeap.h"

namespace FarHeap {

SetupResult initialise() { return SetupResult::ok; }
bool allocate(ArrayDescriptor&, std::uint32_t) { return true; }
void release(ArrayDescriptor&) {}
void compact() {}
std::uint8_t* paragraphAddress(std::uint16_t) { return nullptr; }

}  // namespace FarHeap
