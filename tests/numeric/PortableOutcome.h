// The portable rounding to an integer as an outcome of the agreement harness, so the tests can hold
// it against the reference model on every host (on x86 the fast path takes the host's conversion
// instead, and nothing else would run it).
#pragma once

#include <cstdint>
#include <optional>

#include "errors/ErrorCode.h"
#include "numeric/Types.h"
#include "numeric/detail/PortableRounding.h"
#include "numeric/testing/Agreement.h"

namespace TestSupport {

// `op` is round.s or round.d; the operand is the pattern as the harness passes it.
inline Outcome portableRounding(Operation op, std::uint64_t a) {
    const std::optional<std::int16_t> whole =
        op == Operation::roundSingle
            ? Numeric::Portable::roundToInteger(Single{static_cast<std::uint32_t>(a)})
            : Numeric::Portable::roundToInteger(Double{a});
    if (!whole) {
        return Outcome{true, ErrorCodes::overflow, 0};
    }
    return Outcome{false, 0, static_cast<std::uint64_t>(std::int64_t{*whole})};
}

}  // namespace TestSupport
