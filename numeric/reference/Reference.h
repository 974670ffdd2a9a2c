// The reference model of Single and Double arithmetic: plain integer arithmetic that follows the
// numeric model step by step (guard, round and sticky bits, the zero-operand and far-exponent rules,
// +0 for underflow, Overflow and Division by zero raised through Runtime::raiseError). It is slow and
// exists so that the fast path in numeric/Arithmetic.h can be checked against it bit for bit.
#pragma once

#include <cstdint>

#include "numeric/Types.h"

namespace Numeric::Reference {

Single add(Single a, Single b);
Double add(Double a, Double b);
Double add(Single a, Double b);
Double add(Double a, Single b);

Single subtract(Single a, Single b);
Double subtract(Double a, Double b);
Double subtract(Single a, Double b);
Double subtract(Double a, Single b);

Single multiply(Single a, Single b);
Double multiply(Double a, Double b);
Double multiply(Single a, Double b);
Double multiply(Double a, Single b);

Single divide(Single a, Single b);
Double divide(Double a, Double b);
Double divide(Single a, Double b);
Double divide(Double a, Single b);

// `a` is the operand examined first.
Ordering compare(Single a, Single b);
Ordering compare(Double a, Double b);
Ordering compare(Single a, Double b);
Ordering compare(Double a, Single b);

Double toDouble(Single x);
Single toSingle(Double x);

std::int16_t roundToInteger(Single x);
std::int16_t roundToInteger(Double x);

}  // namespace Numeric::Reference
