// Dimension, redimension and release of dynamic arrays, with all their checks.
#include "runtime/DynamicArray.h"

#include "errors/ErrorCode.h"
#include "errors/Raise.h"

namespace DynamicArray {

namespace {

// The largest far block: one 64 KiB segment.
constexpr std::uint32_t farLimitBytes = 65536;

// The shape must fit the descriptor and agree with the bounds given; checked before anything is
// touched.
void checkShape(std::uint8_t rank, std::span<const ArrayBounds> bounds) {
    if (rank == 0 || rank > maxArrayRank || bounds.size() != rank) {
        Runtime::raiseError(ErrorCodes::subscriptOutOfRange);
    }
}

}  // namespace

void dimension(ArrayDescriptor& descriptor, std::uint8_t kind, std::uint8_t rank,
               std::uint16_t elementSize, std::span<const ArrayBounds> bounds) {
    Census::count(Census::Op::dimension);
    if (descriptor.segment != 0) {
        Runtime::raiseError(ErrorCodes::duplicateDefinition);
    }
    checkShape(rank, bounds);
    descriptor.rank = rank;
    descriptor.kind = kind;
    descriptor.elementSize = elementSize;

    // Horner's rule over the lower bounds, negated: acc = acc x count - lower, 16-bit wrapping.
    std::uint16_t acc = 0;
    std::uint64_t elements = 1;
    bool tooMany = false;
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        const ArrayBounds b = bounds[i];
        const std::int32_t count = std::int32_t{b.upper} - std::int32_t{b.lower} + 1;
        if (b.upper < b.lower || count > 32767) {
            Runtime::raiseError(ErrorCodes::subscriptOutOfRange);
        }
        descriptor.dimensions[i] = ArrayDimension{static_cast<std::int16_t>(count), b.lower};
        acc = static_cast<std::uint16_t>(
            static_cast<std::uint32_t>(acc) * static_cast<std::uint32_t>(count) -
            static_cast<std::uint32_t>(static_cast<std::int32_t>(b.lower)));
        // Once past 32 bits the total cannot fit whatever follows; stop before 64 bits overflow.
        if (!tooMany) {
            elements *= static_cast<std::uint64_t>(count);
            tooMany = elements > 0xFFFF'FFFFu;
        }
    }
    descriptor.elementZeroOffset =
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(acc) * elementSize);

    const std::uint64_t total = elements * elementSize;
    if (tooMany || total > 0xFFFF'FFFFu) {
        Runtime::raiseError(ErrorCodes::subscriptOutOfRange);
    }
    // Until the block is placed the size holds the low 16 bits of the byte count; FarHeap::allocate
    // replaces them with the block's paragraphs, so only a dimension that fails below leaves bytes.
    descriptor.size = static_cast<std::uint16_t>(total);

    // Every kind is kept as a far array: the storage is one block of at most one segment.
    descriptor.dataOffset = 0;
    if (total > farLimitBytes) {
        Runtime::raiseError(ErrorCodes::subscriptOutOfRange);
    }
    const auto paragraphs = static_cast<std::uint32_t>((total + 15) / 16);
    if (!FarHeap::allocate(descriptor, paragraphs)) {
        Runtime::raiseError(ErrorCodes::outOfMemory);
    }
}

void redimension(ArrayDescriptor& descriptor, std::uint8_t kind, std::uint8_t rank,
                 std::uint16_t elementSize, std::span<const ArrayBounds> bounds) {
    Census::count(Census::Op::redimension);
    if (descriptor.rank != 0 && descriptor.rank != rank) {
        Runtime::raiseError(ErrorCodes::subscriptOutOfRange);
    }
    checkShape(rank, bounds);
    release(descriptor);
    dimension(descriptor, kind, rank, elementSize, bounds);
}

void release(ArrayDescriptor& descriptor) {
    Census::count(Census::Op::arrayRelease);
    if (descriptor.segment == 0) {
        return;
    }
    FarHeap::release(descriptor);
}

}  // namespace DynamicArray
