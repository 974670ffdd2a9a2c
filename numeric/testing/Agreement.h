// Running one operation on either the fast path or the reference model, and the hex descriptions of
// what it gave. Used by the tests, the long difference run and the fuzzer; not part of the program.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "errors/ErrorCode.h"

namespace TestSupport {

// Every operation with its operand types: s = Single, d = Double, left operand first.
enum class Operation : std::uint8_t {
    addSS,
    addDD,
    addSD,
    addDS,
    subtractSS,
    subtractDD,
    subtractSD,
    subtractDS,
    multiplySS,
    multiplyDD,
    multiplySD,
    multiplyDS,
    divideSS,
    divideDD,
    divideSD,
    divideDS,
    compareSS,
    compareDD,
    compareSD,
    compareDS,
    toDouble,
    toSingle,
    roundSingle,
    roundDouble,
    count_
};

inline constexpr int operationCount = static_cast<int>(Operation::count_);

// "add.ss", "toDouble.s", "round.d", ...: the names used in the hex vector files.
std::string_view nameOf(Operation op);
// How a test run shows an operation that parameterises a suite: its name.
inline void PrintTo(Operation op, std::ostream* os) { *os << nameOf(op); }
std::optional<Operation> operationNamed(std::string_view name);
bool isUnary(Operation op);
bool isComparison(Operation op);
bool isRounding(Operation op);
// Whether the left (or only) operand, and the right operand, are Double.
bool leftIsDouble(Operation op);
bool rightIsDouble(Operation op);
// A bit pattern as the vector files write it: 8 upper-case hex digits, or 16 for a Double.
std::string hex(std::uint64_t bits, bool isDouble);

enum class Implementation : std::uint8_t { fast, reference };

// What an operation gave: an error code, or a value (bit pattern, Ordering as -1/0/1, or the
// integer of roundToInteger), sign-extended into 64 bits.
struct Outcome {
    bool raised = false;
    ErrorCode error = 0;
    std::uint64_t value = 0;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Runs `op` on the operand bit patterns (a Single operand uses the low 32 bits). A Runtime::ErrorTrap
// must be in scope, held by the caller for the whole run (the trap is not thread-safe to create).
Outcome evaluate(Implementation implementation, Operation op, std::uint64_t a, std::uint64_t b);

// "mul.dd 3FF0000000000000 0010000000000000 -> fast 0010000000000000, reference error 6".
std::string describeOutcome(Operation op, const Outcome& outcome);
std::string describeMismatch(Operation op, std::uint64_t a, std::uint64_t b, const Outcome& fast,
                             const Outcome& reference);

}  // namespace TestSupport
