// Fits the polynomials used inside the reduced ranges of the math functions and prints their
// coefficients as bit patterns. Everything is computed in long double: the target functions come
// from their Taylor series (which converge fast on every reduced range, so no cancellation), the fit
// is a weighted least-squares solve by Householder QR, made near-minimax by Lawson's reweighting, and
// the coefficients are rounded to the target format one at a time from the lowest, the remaining ones
// refitted after each rounding so that they absorb the rounding error of the ones already fixed.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Real = long double;

// The function a polynomial P(u) has to match, the weight that turns the error of P into the relative
// error of the whole function, and the interval of u.
struct Target {
    std::string name;
    std::function<Real(Real)> remainder;  // F(u): the ideal P(u)
    std::function<Real(Real)> weight;  // |d(result)/dP| / |result|
    Real low;
    Real high;
};

// sin r = r + r^3 P(r^2): P(u) = sum (-1)^k u^k / (2k+3)!
Real sineRemainder(Real u) {
    Real term = -1.0L / 6.0L;
    Real sum = 0.0L;
    for (int k = 0; k < 40; ++k) {
        sum += term;
        term *= -u / static_cast<Real>((2 * k + 4) * (2 * k + 5));
    }
    return sum;
}
Real sineWeight(Real u) {
    const Real r = std::sqrt(u);
    if (r == 0.0L) {
        return 0.0L;
    }
    return r * r * r / (r + r * r * r * sineRemainder(u));
}

// sin r near pi/2 as cos d = 1 - d^2 P(d^2), d = pi/2 - |r|: P(v) = sum (-1)^k v^k / (2k+2)!
Real cosineRemainder(Real v) {
    Real term = 0.5L;
    Real sum = 0.0L;
    for (int k = 0; k < 40; ++k) {
        sum += term;
        term *= -v / static_cast<Real>((2 * k + 3) * (2 * k + 4));
    }
    return sum;
}
Real cosineWeight(Real v) { return v / (1.0L - v * cosineRemainder(v)); }

// atan t = t + t^3 P(t^2): P(u) = sum (-1)^(k+1) u^k / (2k+3)
Real arctangentRemainder(Real u) {
    Real sum = 0.0L;
    Real power = 1.0L;
    for (int k = 0; k < 200; ++k) {
        sum += ((k % 2 == 0) ? -1.0L : 1.0L) * power / static_cast<Real>(2 * k + 3);
        power *= u;
    }
    return sum;
}
Real arctangentWeight(Real u) {
    const Real t = std::sqrt(u);
    if (t == 0.0L) {
        return 0.0L;
    }
    return t * t * t / (t + t * t * t * arctangentRemainder(u));
}

// ln m = 2 artanh z = 2z + z^3 P(z^2): P(u) = sum 2 u^k / (2k+3)
Real logRemainder(Real u) {
    Real sum = 0.0L;
    Real power = 1.0L;
    for (int k = 0; k < 200; ++k) {
        sum += 2.0L * power / static_cast<Real>(2 * k + 3);
        power *= u;
    }
    return sum;
}
Real logWeight(Real u) {
    const Real z = std::sqrt(u);
    if (z == 0.0L) {
        return 0.0L;
    }
    return z * z * z / (2.0L * z + z * z * z * logRemainder(u));
}

// e^g = 1 + g + g^2 P(g): P(g) = sum g^k / (k+2)!
Real exponentialRemainder(Real g) {
    Real term = 0.5L;
    Real sum = 0.0L;
    for (int k = 0; k < 40; ++k) {
        sum += term;
        term *= g / static_cast<Real>(k + 3);
    }
    return sum;
}
Real exponentialWeight(Real g) { return g * g / (1.0L + g + g * g * exponentialRemainder(g)); }

enum class Format { single, doubleFormat };

Real roundTo(Format format, Real x) {
    return format == Format::single ? static_cast<Real>(static_cast<float>(x))
                                    : static_cast<Real>(static_cast<double>(x));
}

// Least squares min sum (a_i . c - b_i)^2 by Householder QR; rows x columns, row-major.
std::vector<Real> solveLeastSquares(std::vector<Real> a, std::vector<Real> b, std::size_t rows,
                                    std::size_t columns) {
    for (std::size_t k = 0; k < columns; ++k) {
        Real norm = 0.0L;
        for (std::size_t i = k; i < rows; ++i) {
            norm += a[i * columns + k] * a[i * columns + k];
        }
        norm = std::sqrt(norm);
        if (norm == 0.0L) {
            continue;
        }
        const Real alpha = a[k * columns + k] > 0 ? -norm : norm;
        std::vector<Real> v(rows, 0.0L);
        for (std::size_t i = k; i < rows; ++i) {
            v[i] = a[i * columns + k];
        }
        v[k] -= alpha;
        Real vv = 0.0L;
        for (std::size_t i = k; i < rows; ++i) {
            vv += v[i] * v[i];
        }
        if (vv == 0.0L) {
            continue;
        }
        for (std::size_t j = k; j < columns; ++j) {
            Real dot = 0.0L;
            for (std::size_t i = k; i < rows; ++i) {
                dot += v[i] * a[i * columns + j];
            }
            const Real f = 2.0L * dot / vv;
            for (std::size_t i = k; i < rows; ++i) {
                a[i * columns + j] -= f * v[i];
            }
        }
        Real dot = 0.0L;
        for (std::size_t i = k; i < rows; ++i) {
            dot += v[i] * b[i];
        }
        const Real f = 2.0L * dot / vv;
        for (std::size_t i = k; i < rows; ++i) {
            b[i] -= f * v[i];
        }
    }
    std::vector<Real> c(columns, 0.0L);
    for (std::size_t k = columns; k-- > 0;) {
        Real s = b[k];
        for (std::size_t j = k + 1; j < columns; ++j) {
            s -= a[k * columns + j] * c[j];
        }
        c[k] = s / a[k * columns + k];
    }
    return c;
}

Real evaluate(const std::vector<Real>& c, Real u) {
    Real s = 0.0L;
    for (std::size_t j = c.size(); j-- > 0;) {
        s = s * u + c[j];
    }
    return s;
}

// Near-minimax fit of the coefficients from index `fixed` upwards (the lower ones are given) on
// nodes spread like Chebyshev points, by Lawson's iteratively reweighted least squares.
std::vector<Real> fit(const Target& target, std::vector<Real> coefficients, std::size_t fixed) {
    const std::size_t nodes = 600;
    const std::size_t columns = coefficients.size() - fixed;
    std::vector<Real> u(nodes);
    std::vector<Real> lambda(nodes, 1.0L / static_cast<Real>(nodes));
    const Real pi = 3.14159265358979323846264338327950288L;
    for (std::size_t i = 0; i < nodes; ++i) {
        const Real t = std::cos(pi * (static_cast<Real>(i) + 0.5L) / static_cast<Real>(nodes));
        u[i] = target.low + (target.high - target.low) * (1.0L - t) / 2.0L;
    }
    // Scaled variable for conditioning: u = high * v.
    const Real scale = std::max(std::fabs(target.low), std::fabs(target.high));
    std::vector<Real> best = coefficients;
    for (int iteration = 0; iteration < 400; ++iteration) {
        std::vector<Real> a(nodes * columns);
        std::vector<Real> b(nodes);
        for (std::size_t i = 0; i < nodes; ++i) {
            const Real w = target.weight(u[i]) * std::sqrt(lambda[i]);
            Real given = 0.0L;
            for (std::size_t j = 0; j < fixed; ++j) {
                given += coefficients[j] * std::pow(u[i], static_cast<Real>(j));
            }
            b[i] = w * (target.remainder(u[i]) - given);
            Real v = 1.0L;
            const Real ratio = u[i] / scale;
            for (std::size_t j = 0; j < fixed; ++j) {
                v *= ratio;
            }
            for (std::size_t j = 0; j < columns; ++j) {
                a[i * columns + j] = w * v;
                v *= ratio;
            }
        }
        const std::vector<Real> solved = solveLeastSquares(a, b, nodes, columns);
        for (std::size_t j = 0; j < columns; ++j) {
            best[fixed + j] = solved[j] / std::pow(scale, static_cast<Real>(fixed + j));
        }
        Real total = 0.0L;
        for (std::size_t i = 0; i < nodes; ++i) {
            const Real e =
                std::fabs(target.weight(u[i]) * (evaluate(best, u[i]) - target.remainder(u[i])));
            // A node whose error is already at the rounding floor keeps a little weight, so the
            // system never loses rank.
            lambda[i] *= std::max(e, 1e-30L);
            total += lambda[i];
        }
        if (total == 0.0L) {
            break;
        }
        for (Real& l : lambda) {
            l /= total;
        }
    }
    return best;
}

Real maximumRelativeError(const Target& target, const std::vector<Real>& c) {
    Real worst = 0.0L;
    const int samples = 20000;
    for (int i = 0; i <= samples; ++i) {
        const Real x = target.low + (target.high - target.low) * static_cast<Real>(i) / samples;
        worst =
            std::max(worst, std::fabs(target.weight(x) * (evaluate(c, x) - target.remainder(x))));
    }
    return worst;
}

void generate(const Target& target, std::size_t degree, Format format) {
    std::vector<Real> c(degree + 1, 0.0L);
    c = fit(target, c, 0);
    const Real unrounded = maximumRelativeError(target, c);
    for (std::size_t k = 0; k <= degree; ++k) {
        c[k] = roundTo(format, c[k]);
        if (k < degree) {
            c = fit(target, c, k + 1);
        }
    }
    std::printf(
        "%s (degree %zu): max relative error %.3Lg unrounded, %.3Lg with rounded coefficients\n",
        target.name.c_str(), degree, unrounded, maximumRelativeError(target, c));
    for (std::size_t k = 0; k <= degree; ++k) {
        if (format == Format::single) {
            const float f = static_cast<float>(c[k]);
            std::printf("    0x%08Xu,  // %.9g\n", std::bit_cast<std::uint32_t>(f),
                        static_cast<double>(f));
        } else {
            const double d = static_cast<double>(c[k]);
            std::printf("    0x%016llXull,  // %.17g\n",
                        static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(d)), d);
        }
    }
}

}  // namespace

int main() {
    // Sine: r + r^3 P(r^2) serves |r| below 1; from 1 on (up to pi/2 plus the margin that the
    // Single reduction leaves for arguments up to 10^6) the sine is cos d, d = pi/2 - |r|.
    const Real sineSingleLimit = 1.0L;
    const Real sineDoubleLimit = 1.0L;
    // Arctangent: t up to 2 - sqrt 3 and a little beyond for the rounding of the reduction.
    const Real arctangentLimit = 0.2680L;
    // Natural log: z = (m - 1) / (m + 1) for m in [sqrt 1/2, sqrt 2).
    const Real logLimit = 0.17158L;
    // Exponential: g up to ln 2 / 2 and a little beyond.
    const Real exponentialLimit = 0.3470L;

    const Target sine{"sine", sineRemainder, sineWeight, 0.0L, sineSingleLimit * sineSingleLimit};
    // Near pi/2 the sine is evaluated as cos d with d = pi/2 - |r|; |r| from 1 to 1.8.
    const Real cosineLimit = 0.5800L;
    const Target cosineNearHalfPi{"sine near pi/2 (cos d)", cosineRemainder, cosineWeight, 0.0L,
                                  cosineLimit * cosineLimit};
    const Target sineD{"sine", sineRemainder, sineWeight, 0.0L, sineDoubleLimit * sineDoubleLimit};
    const Target arctangent{"arctangent", arctangentRemainder, arctangentWeight, 0.0L,
                            arctangentLimit * arctangentLimit};
    const Target logarithm{"natural log", logRemainder, logWeight, 0.0L, logLimit * logLimit};
    const Target exponential{"exponential", exponentialRemainder, exponentialWeight,
                             -exponentialLimit, exponentialLimit};

    std::printf("Single coefficients\n");
    generate(sine, 3, Format::single);
    generate(cosineNearHalfPi, 3, Format::single);
    generate(arctangent, 3, Format::single);
    generate(logarithm, 2, Format::single);
    generate(exponential, 5, Format::single);
    std::printf("Double coefficients\n");
    generate(sineD, 6, Format::doubleFormat);
    generate(cosineNearHalfPi, 6, Format::doubleFormat);
    generate(logarithm, 6, Format::doubleFormat);
    generate(exponential, 9, Format::doubleFormat);
    return 0;
}
