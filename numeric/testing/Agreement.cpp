// Dispatch of every operation to the fast path or the reference model, and the hex descriptions of
// outcomes.
#include "numeric/testing/Agreement.h"

#include <array>
#include <cinttypes>
#include <cstdio>

#include "errors/RaiseTesting.h"
#include "numeric/Arithmetic.h"
#include "numeric/reference/Reference.h"

namespace TestSupport {

namespace {

namespace Reference = Numeric::Reference;
using Numeric::Ordering;

// Indexed by an operation's numeric value, so the names must stand in the enumerators' order:
// nameOf and operationNamed both rely on it. The binary operations fill groups of four, ss, dd,
// sd, ds, each starting at a multiple of four, and the four one-operand operations close the table
// at 20 to 23.
constexpr std::array<std::string_view, operationCount> operationNames = {
    "add.ss",      "add.dd",      "add.sd",      "add.ds",      "subtract.ss", "subtract.dd",
    "subtract.sd", "subtract.ds", "multiply.ss", "multiply.dd", "multiply.sd", "multiply.ds",
    "divide.ss",   "divide.dd",   "divide.sd",   "divide.ds",   "compare.ss",  "compare.dd",
    "compare.sd",  "compare.ds",  "toDouble.s",  "toSingle.d",  "round.s",     "round.d",
};

int indexOf(Operation op) { return static_cast<int>(op); }

// Keeps the low 32 bits of the carrier, so whatever stands in the upper half of a Single operand
// has no effect on the result.
Single single(std::uint64_t bits) { return Single{static_cast<std::uint32_t>(bits)}; }
Double dbl(std::uint64_t bits) { return Double{bits}; }

// The bit pattern itself is stored, zero-extended for a Single, so results can be compared bit for
// bit, with the sign of a zero included.
Outcome valueOf(Single x) { return Outcome{false, 0, x.bits}; }
Outcome valueOf(Double x) { return Outcome{false, 0, x.bits}; }
// Widened through a signed 64-bit integer so that a negative enumerator keeps its sign;
// describeOutcome casts back and looks at that sign.
Outcome valueOf(Ordering order) {
    return Outcome{false, 0, static_cast<std::uint64_t>(static_cast<std::int64_t>(order))};
}
// Sign-extended into the carrier: -1 is stored as sixteen hex digits F, and the cast back in
// describeOutcome gives -1 again.
Outcome valueOf(std::int16_t integer) {
    return Outcome{false, 0, static_cast<std::uint64_t>(static_cast<std::int64_t>(integer))};
}

// The same switch serves both implementations: `Ops` is a small adaptor naming one of them.
template <typename Ops>
Outcome run(Operation op, std::uint64_t a, std::uint64_t b) {
    // The operand types built in each case choose the overload called through Ops, and the type it
    // returns chooses the valueOf overload. One-operand operations ignore b.
    switch (op) {
    case Operation::addSS:
        return valueOf(Ops::add(single(a), single(b)));
    case Operation::addDD:
        return valueOf(Ops::add(dbl(a), dbl(b)));
    case Operation::addSD:
        return valueOf(Ops::add(single(a), dbl(b)));
    case Operation::addDS:
        return valueOf(Ops::add(dbl(a), single(b)));
    case Operation::subtractSS:
        return valueOf(Ops::subtract(single(a), single(b)));
    case Operation::subtractDD:
        return valueOf(Ops::subtract(dbl(a), dbl(b)));
    case Operation::subtractSD:
        return valueOf(Ops::subtract(single(a), dbl(b)));
    case Operation::subtractDS:
        return valueOf(Ops::subtract(dbl(a), single(b)));
    case Operation::multiplySS:
        return valueOf(Ops::multiply(single(a), single(b)));
    case Operation::multiplyDD:
        return valueOf(Ops::multiply(dbl(a), dbl(b)));
    case Operation::multiplySD:
        return valueOf(Ops::multiply(single(a), dbl(b)));
    case Operation::multiplyDS:
        return valueOf(Ops::multiply(dbl(a), single(b)));
    case Operation::divideSS:
        return valueOf(Ops::divide(single(a), single(b)));
    case Operation::divideDD:
        return valueOf(Ops::divide(dbl(a), dbl(b)));
    case Operation::divideSD:
        return valueOf(Ops::divide(single(a), dbl(b)));
    case Operation::divideDS:
        return valueOf(Ops::divide(dbl(a), single(b)));
    case Operation::compareSS:
        return valueOf(Ops::compare(single(a), single(b)));
    case Operation::compareDD:
        return valueOf(Ops::compare(dbl(a), dbl(b)));
    case Operation::compareSD:
        return valueOf(Ops::compare(single(a), dbl(b)));
    case Operation::compareDS:
        return valueOf(Ops::compare(dbl(a), single(b)));
    case Operation::toDouble:
        return valueOf(Ops::toDouble(single(a)));
    case Operation::toSingle:
        return valueOf(Ops::toSingle(dbl(a)));
    case Operation::roundSingle:
        return valueOf(Ops::roundToInteger(single(a)));
    case Operation::roundDouble:
        return valueOf(Ops::roundToInteger(dbl(a)));
    // Not an operation but the end of the enumeration. Naming it here in place of a default label
    // lets a compiler warn when a new enumerator has no case.
    case Operation::count_:
        break;
    }
    // Reached for count_ and for a value that matches no enumerator: neither implementation is
    // called.
    return Outcome{};
}

// The operations of one side, each a call of the same name in `side` (Numeric, the fast path, or
// Reference, the model): written once, since a namespace cannot be a template argument.
#define VELKRA_SIDE_OPERATIONS(Ops, side)                              \
    struct Ops {                                                       \
        template <typename A, typename B>                              \
        static auto add(A a, B b) {                                    \
            return side::add(a, b);                                    \
        }                                                              \
        template <typename A, typename B>                              \
        static auto subtract(A a, B b) {                               \
            return side::subtract(a, b);                               \
        }                                                              \
        template <typename A, typename B>                              \
        static auto multiply(A a, B b) {                               \
            return side::multiply(a, b);                               \
        }                                                              \
        template <typename A, typename B>                              \
        static auto divide(A a, B b) {                                 \
            return side::divide(a, b);                                 \
        }                                                              \
        template <typename A, typename B>                              \
        static auto compare(A a, B b) {                                \
            return side::compare(a, b);                                \
        }                                                              \
        static Double toDouble(Single x) { return side::toDouble(x); } \
        static Single toSingle(Double x) { return side::toSingle(x); } \
        template <typename A>                                          \
        static std::int16_t roundToInteger(A x) {                      \
            return side::roundToInteger(x);                            \
        }                                                              \
    };

// The adaptors are templates over the operand types, so one name covers the ss, dd, sd and ds
// forms, and overload resolution inside the chosen namespace picks the function. With auto,
// compare hands its Ordering through to valueOf just as add hands through a Single or Double.
VELKRA_SIDE_OPERATIONS(FastOps, Numeric)
VELKRA_SIDE_OPERATIONS(ReferenceOps, Reference)
#undef VELKRA_SIDE_OPERATIONS

// The type of an operation's result: Double as soon as one operand is Double.
bool resultIsDouble(Operation op) {
    // The two conversions are settled first because their result has the other width than their
    // operand: toSingle takes a Double, and the operand rule below would print its result with 16
    // digits.
    if (op == Operation::toDouble) {
        return true;
    }
    if (op == Operation::toSingle) {
        return false;
    }
    return leftIsDouble(op) || rightIsDouble(op);
}

}  // namespace

// Upper-case digits padded with zeros to the format's full width: the pattern 1 becomes 00000001
// for a Single and 0000000000000001 for a Double.
std::string hex(std::uint64_t bits, bool isDouble) {
    // Room for the longest text, 16 digits and the terminating zero.
    char text[24];
    if (isDouble) {
        std::snprintf(text, sizeof text, "%016" PRIX64, bits);
    } else {
        std::snprintf(text, sizeof text, "%08" PRIX32, static_cast<std::uint32_t>(bits));
    }
    return text;
}

// A value outside the table gives "?", which operationNamed does not accept, so such a name cannot
// be read back.
std::string_view nameOf(Operation op) {
    const int i = indexOf(op);
    return i >= 0 && i < operationCount ? operationNames[static_cast<std::size_t>(i)] : "?";
}

// Exact, case-sensitive search; the position found is the operation's value. An unknown name gives
// nothing.
std::optional<Operation> operationNamed(std::string_view name) {
    for (int i = 0; i < operationCount; ++i) {
        if (operationNames[static_cast<std::size_t>(i)] == name) {
            return static_cast<Operation>(i);
        }
    }
    return std::nullopt;
}

bool isUnary(Operation op) { return indexOf(op) >= indexOf(Operation::toDouble); }
bool isComparison(Operation op) {
    return indexOf(op) >= indexOf(Operation::compareSS) &&
           indexOf(op) <= indexOf(Operation::compareDS);
}
bool isRounding(Operation op) {
    return op == Operation::roundSingle || op == Operation::roundDouble;
}

bool leftIsDouble(Operation op) {
    // The one-operand operations have no ss, dd, sd or ds form, so their operand's width is stated
    // case by case.
    switch (op) {
    case Operation::toSingle:
    case Operation::roundDouble:
        return true;
    case Operation::toDouble:
    case Operation::roundSingle:
        return false;
    default:
        break;
    }
    // Position within the group of four: subtract.sd has index 6, and 6 % 4 is 2, a Single on the
    // left and a Double on the right.
    const int form = indexOf(op) % 4;  // ss, dd, sd, ds
    return form == 1 || form == 3;
}

bool rightIsDouble(Operation op) {
    // Needed before the remainder is taken: toSingle, index 21, would otherwise count as form 1
    // and claim a Double on the right.
    if (isUnary(op)) {
        return false;
    }
    const int form = indexOf(op) % 4;
    return form == 1 || form == 2;
}

// Turns a raised error into an ordinary outcome carrying its code, so that an error on one side
// can be set against a value on the other. Exceptions of other types pass through to the caller.
Outcome evaluate(Implementation implementation, Operation op, std::uint64_t a, std::uint64_t b) {
    try {
        return implementation == Implementation::fast ? run<FastOps>(op, a, b)
                                                      : run<ReferenceOps>(op, a, b);
    } catch (const Runtime::RaisedError& raised) {
        return Outcome{true, raised.code, 0};
    }
}

std::string describeOutcome(Operation op, const Outcome& outcome) {
    // Tested before the value is read, since evaluate stores 0 there for an error, which would
    // otherwise read as "equal" or as a zero result.
    if (outcome.raised) {
        return "error " + std::to_string(outcome.error);
    }
    if (isComparison(op)) {
        const auto order = static_cast<std::int64_t>(outcome.value);
        return order < 0 ? "less" : (order > 0 ? "greater" : "equal");
    }
    if (isRounding(op)) {
        return std::to_string(static_cast<std::int64_t>(outcome.value));
    }
    // What remains is a Single or Double, printed at the width of the result, not of the operands.
    return hex(outcome.value, resultIsDouble(op));
}

// Builds one line such as "add.sd 00000001 0000000000000002 -> fast ..., reference ...", each
// operand at its own width. The name and patterns identify the case completely, so it can be run
// again from the line.
std::string describeMismatch(Operation op, std::uint64_t a, std::uint64_t b, const Outcome& fast,
                             const Outcome& reference) {
    std::string line(nameOf(op));
    line += ' ';
    line += hex(a, leftIsDouble(op));
    // A one-operand operation leaves b out, as run never reads it.
    if (!isUnary(op)) {
        line += ' ';
        line += hex(b, rightIsDouble(op));
    }
    line +=
        " -> fast " + describeOutcome(op, fast) + ", reference " + describeOutcome(op, reference);
    return line;
}

}  // namespace TestSupport
