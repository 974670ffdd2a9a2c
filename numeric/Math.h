// The math functions of the numeric core, in Single and, where given, Double. Every intermediate
// step uses the strict operations; failures are raised through the run-time.
#pragma once

#include "numeric/Types.h"

namespace Numeric {

Single floor(Single x);

Single sine(Single x);
Double sine(Double x);
Single cosine(Single x);
Double cosine(Double x);
Single tangent(Single x);
Double tangent(Double x);
Single arctangent(Single x);
Single exponential(Single x);
Double exponential(Double x);
Single naturalLog(Single x);
Double naturalLog(Double x);
Single power(Single base, Single exponent);

}  // namespace Numeric
