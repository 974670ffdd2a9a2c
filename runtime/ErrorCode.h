// Error codes: class in the high byte, number in the low byte.
#pragma once

#include <cstdint>

using ErrorCode = std::uint16_t;

namespace ErrorCodes {

// Ordinary errors raised by the services (class 00h).
inline constexpr ErrorCode illegalFunctionCall = 5;
inline constexpr ErrorCode overflow = 6;
inline constexpr ErrorCode outOfMemory = 7;
inline constexpr ErrorCode subscriptOutOfRange = 9;
inline constexpr ErrorCode duplicateDefinition = 10;
inline constexpr ErrorCode divisionByZero = 11;
inline constexpr ErrorCode deviceIoError = 57;

// Fatal and set-up errors.
inline constexpr ErrorCode stop = 0x9006;
inline constexpr ErrorCode outOfStackSpace = 0x9007;
inline constexpr ErrorCode dosMemoryArenaError = 0x9803;
inline constexpr ErrorCode farHeapCorrupt = 0x9804;

}  // namespace ErrorCodes
