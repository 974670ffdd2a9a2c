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

// Fatal run-time errors, shown with the location (classes 90h and 94h).
inline constexpr ErrorCode stringSpaceCorrupt = 0x9000;
inline constexpr ErrorCode stop = 0x9006;
inline constexpr ErrorCode outOfStackSpace = 0x9007;
inline constexpr ErrorCode noLineNumber = 0x9400;

// Run-time set-up and memory-management errors, shown without location or prompt (class 98h).
inline constexpr ErrorCode initializationError = 0x9801;
inline constexpr ErrorCode setupOutOfMemory = 0x9802;
inline constexpr ErrorCode dosMemoryArenaError = 0x9803;
inline constexpr ErrorCode farHeapCorrupt = 0x9804;

// Errors of the earliest start-up (class 9Ah).
inline constexpr ErrorCode stackOverflow = 0x9A00;
inline constexpr ErrorCode systemVersionTooOld = 0x9A04;

// Class boundaries the report and the termination sequence test against.
inline constexpr ErrorCode firstWithoutIn = 0x9400;  // no " in " before "module "
inline constexpr ErrorCode firstWithoutLocation = 0x9800;  // no location, no prompt, no end hook
inline constexpr ErrorCode earliestStartupClass = 0x9A;

}  // namespace ErrorCodes
