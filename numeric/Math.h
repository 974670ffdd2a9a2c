// The math functions of the numeric core, in Single and, where given, Double. Every intermediate
// step uses the strict operations; failures are raised through the run-time.
#pragma once

#include "numeric/Arithmetic.h"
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
// Every case of power but the square, which is inline: b^2 is the one rounded product b b (a
// zero base gives +0 there too), and the workload squares on every step. The host's square is that
// product wherever its exponent field lies in 2..254: a zero pattern squares to a zero or a
// subnormal value on the host, which the test sends to the strict product as well.
Single powerOtherThanSquare(Single base, Single exponent);
inline constexpr Single squaringExponent = Fields::pack<Single>(false, fieldOfPower<Single>(1), 0);
inline Single power(Single base, Single exponent) {
    if (exponent == squaringExponent) {  // 2
        Census::count(Census::Op::powerSingle);
        const float square = Host::toHost(base) * Host::toHost(base);
        if (Host::keptProduct(square)) [[likely]] {
            Census::count(Census::Op::multiplySingle);
            return Host::fromHost(square);
        }
        return multiply(base, base);
    }
    return powerOtherThanSquare(base, exponent);
}

}  // namespace Numeric
