// The Double sine and cosine at the arguments closest to multiples of pi/2, against an exact
// reference. For every j from 1 while j pi/2 stays below 2^27, the Doubles nearest j pi/2 (the
// nearest and `spread` neighbours on each side) are evaluated; there the remainder x - j pi/2 is
// smallest, so whatever the reduction loses of it counts most in the result.
//
// The reference needs no library: pi comes from Machin's formula in 288-bit fixed point, computed
// here with integer arithmetic; x - j pi/2 is formed exactly in that fixed point (the only error is
// pi/2's truncation at 2^-256, times j); the remainder R goes to a double-double, and sin R and
// cos R come from their first Taylor terms in double-double arithmetic (|R| < 2^-24, so what is
// left out lies below 2^-100 of the result).
//
//   velkra_piscan [spread [first last]]   spread 2 by default; j from first to last (default all)
//   velkra_piscan parts                   pi in parts of 26 bits, as Double patterns
//   velkra_piscan at hex ...              the rounded exact sine and cosine of each argument (a
//                                         Double within 2^-24 of a multiple of pi/2) and the model's
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "numeric/Arithmetic.h"
#include "numeric/HostValues.h"
#include "numeric/Math.h"
#include "numeric/testing/Ulps.h"

namespace {

// ---- fixed point: limb 0 is the whole part, limbs 1..8 the fraction (2^-32 .. 2^-288) ----

constexpr std::size_t limbCount = 10;
using Fixed = std::array<std::uint32_t, limbCount>;

Fixed divided(const Fixed& a, std::uint32_t d) {
    Fixed q{};
    std::uint64_t rest = 0;
    for (std::size_t i = 0; i < limbCount; ++i) {
        const std::uint64_t cur = (rest << 32) | a[i];
        q[i] = static_cast<std::uint32_t>(cur / d);
        rest = cur % d;
    }
    return q;
}

Fixed plus(const Fixed& a, const Fixed& b) {
    Fixed s{};
    std::uint64_t carry = 0;
    for (std::size_t i = limbCount; i-- > 0;) {
        const std::uint64_t cur = std::uint64_t{a[i]} + b[i] + carry;
        s[i] = static_cast<std::uint32_t>(cur);
        carry = cur >> 32;
    }
    return s;
}

// a - b for a >= b.
Fixed minus(const Fixed& a, const Fixed& b) {
    Fixed s{};
    std::int64_t borrow = 0;
    for (std::size_t i = limbCount; i-- > 0;) {
        std::int64_t cur = std::int64_t{a[i]} - b[i] - borrow;
        borrow = cur < 0 ? 1 : 0;
        s[i] = static_cast<std::uint32_t>(cur + (borrow << 32));
    }
    return s;
}

bool less(const Fixed& a, const Fixed& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

bool isZero(const Fixed& a) {
    return std::all_of(a.begin(), a.end(), [](std::uint32_t l) { return l == 0; });
}

Fixed times(const Fixed& a, std::uint32_t m) {
    Fixed p{};
    std::uint64_t carry = 0;
    for (std::size_t i = limbCount; i-- > 0;) {
        const std::uint64_t cur = std::uint64_t{a[i]} * m + carry;
        p[i] = static_cast<std::uint32_t>(cur);
        carry = cur >> 32;
    }
    return p;
}

// atan(1/k) = 1/k - 1/(3 k^3) + 1/(5 k^5) - ...; every division truncates by less than 2^-288.
Fixed arctangentOfInverse(std::uint32_t k) {
    Fixed one{};
    one[0] = 1;
    Fixed power = divided(one, k);
    Fixed sum = power;
    for (std::uint32_t n = 1; !isZero(power); ++n) {
        power = divided(divided(power, k), k);
        const Fixed term = divided(power, 2 * n + 1);
        sum = n % 2 == 1 ? minus(sum, term) : plus(sum, term);
    }
    return sum;
}

// pi/2 = 8 atan(1/5) - 2 atan(1/239), good to about 2^-280; the lowest limb is cleared so that the
// constant is pi/2 truncated, to within 2^-256.
Fixed halfPi() {
    Fixed h = minus(times(arctangentOfInverse(5), 8), times(arctangentOfInverse(239), 2));
    h[limbCount - 1] = 0;
    return h;
}

// A Double in [1, 2^32) as fixed point, exactly: its lowest bit is 2^-52 or coarser.
Fixed fromDouble(double x) {
    Fixed f{};
    const double whole = std::floor(x);
    const auto fraction = static_cast<std::uint64_t>((x - whole) * 0x1p64);
    f[0] = static_cast<std::uint32_t>(whole);
    f[1] = static_cast<std::uint32_t>(fraction >> 32);
    f[2] = static_cast<std::uint32_t>(fraction);
    return f;
}

// The bit of weight 2^power (power <= 31) of a fixed-point value.
unsigned bitOf(const Fixed& f, int power) {
    if (power >= 0) {
        return (f[0] >> power) & 1u;
    }
    const int i = -power - 1;  // fraction bit 2^-1 is i = 0
    return (f[1 + static_cast<std::size_t>(i / 32)] >> (31 - i % 32)) & 1u;
}

// pi in parts of 26 bits at fixed places, 2^1 .. 2^-24, 2^-25 .. 2^-50 and so on: m times a part is
// exact for every m of up to 27 significant bits, and part k is a multiple of 2^(2 - 26 k).
void printParts(const Fixed& halfPiFixed) {
    const Fixed pi = plus(halfPiFixed, halfPiFixed);
    for (int k = 1; k <= 7; ++k) {
        std::uint64_t chunk = 0;
        for (int power = 1 - 26 * (k - 1); power >= 2 - 26 * k; --power) {
            chunk = chunk << 1 | bitOf(pi, power);
        }
        const double part = std::ldexp(static_cast<double>(chunk), 2 - 26 * k);
        std::printf("pi part %d: %016llX  // %.17g\n", k,
                    static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(part)), part);
    }
}

// ---- double-double: value hi + lo with |lo| at most half a unit of hi ----

struct Pair {
    double hi;
    double lo;
};

Pair twoSum(double a, double b) {
    const double s = a + b;
    const double back = s - a;
    return {s, (a - (s - back)) + (b - back)};
}

Pair fastTwoSum(double a, double b) {  // |a| >= |b|
    const double s = a + b;
    return {s, b - (s - a)};
}

Pair plus(Pair a, Pair b) {
    const Pair s = twoSum(a.hi, b.hi);
    return fastTwoSum(s.hi, s.lo + (a.lo + b.lo));
}

// a a exactly, by Dekker's splitting (contraction is off, so no fused step hides in here).
Pair square(double a) {
    const double split = a * 134217729.0;  // 2^27 + 1
    const double high = split - (split - a);
    const double low = a - high;
    const double p = a * a;
    return {p, ((high * high - p) + 2.0 * high * low) + low * low};
}

// The fixed-point magnitude as a double-double, to about 2^-106 of itself.
Pair toPair(const Fixed& f) {
    Pair sum{0.0, 0.0};
    for (std::size_t i = 0; i < limbCount; ++i) {
        sum =
            plus(sum, Pair{std::ldexp(static_cast<double>(f[i]), -32 * static_cast<int>(i)), 0.0});
    }
    return sum;
}

Pair negated(Pair a) { return {-a.hi, -a.lo}; }

// sin R = R - R^3/6 + R^5/120 and cos R = 1 - R^2/2 + R^4/24; for |R| < 2^-24 the next terms lie
// below 2^-140 of the result, and the cubic and quartic terms need only a double's precision.
Pair sineOf(Pair r) {
    const double r3 = r.hi * r.hi * r.hi;
    return plus(r, Pair{-r3 / 6.0 + r3 * r.hi * r.hi / 120.0, 0.0});
}

Pair cosineOf(Pair r) {
    const Pair r2 = square(r.hi);
    const Pair half{-0.5 * r2.hi, -0.5 * (r2.lo + 2.0 * r.hi * r.lo)};
    return plus(plus(Pair{1.0, 0.0}, half), Pair{r2.hi * r2.hi / 24.0, 0.0});
}

// ---- the exact values ----

// The remainder R = x - j pi/2 of a Double x in [1, 2^32), given j pi/2 in fixed point, and the
// exact sine and cosine of x from R's.
struct Exact {
    Pair remainder;
    Pair sine;
    Pair cosine;
};

Exact exactNear(const Fixed& multiple, std::uint32_t j, double x) {
    const Fixed fx = fromDouble(x);
    const bool below = less(fx, multiple);
    const Pair magnitude = toPair(below ? minus(multiple, fx) : minus(fx, multiple));
    const Pair r = below ? negated(magnitude) : magnitude;
    const Pair sr = sineOf(r);
    const Pair cr = cosineOf(r);
    // x = j pi/2 + R: by j mod 4, sin x is sin R, cos R, -sin R, -cos R and cos x is cos R, -sin R,
    // -cos R, sin R.
    const unsigned quarter = j % 4;
    const Pair sx = quarter == 0   ? sr
                    : quarter == 1 ? cr
                    : quarter == 2 ? negated(sr)
                                   : negated(cr);
    const Pair cx = quarter == 0   ? cr
                    : quarter == 1 ? negated(sr)
                    : quarter == 2 ? negated(cr)
                                   : sr;
    return {r, sx, cx};
}

// ---- the scan ----

struct Worst {
    std::uint64_t checked = 0;
    std::uint64_t beyondOne = 0;  // more than one unit from the correctly rounded value
    std::int64_t distance = 0;  // in units, to the correctly rounded value
    double error = 0.0;  // in units, to the exact value
    double argument = 0.0;
    std::uint64_t result = 0;
    std::uint64_t rounded = 0;

    void merge(const Worst& o) {
        checked += o.checked;
        beyondOne += o.beyondOne;
        if (o.error > error) {
            distance = o.distance;
            error = o.error;
            argument = o.argument;
            result = o.result;
            rounded = o.rounded;
        }
    }
};

void record(Worst& w, double x, double result, Pair exact, std::vector<double>& offenders) {
    const double rounded = exact.hi;  // |lo| <= half a unit of hi: hi is the value rounded
    const std::int64_t distance =
        std::abs(TestSupport::orderOf(std::bit_cast<std::uint64_t>(result)) -
                 TestSupport::orderOf(std::bit_cast<std::uint64_t>(rounded)));
    int exponent = 0;
    std::frexp(rounded, &exponent);
    // frexp gives rounded = m 2^exponent with m in [1/2, 1): a unit in its last place is 2^(exponent -
    // 53).
    const double unit = std::ldexp(1.0, exponent - Numeric::Format<Double>::significandBits);
    const double error = std::fabs(((result - exact.hi) - exact.lo) / unit);
    ++w.checked;
    if (distance > 1) {
        ++w.beyondOne;
        if (offenders.size() < 20) {
            offenders.push_back(x);
        }
    }
    if (error > w.error) {
        w.distance = distance;
        w.error = error;
        w.argument = x;
        w.result = std::bit_cast<std::uint64_t>(result);
        w.rounded = std::bit_cast<std::uint64_t>(rounded);
    }
}

struct Totals {
    Worst sine;
    Worst cosine;
    Worst nearZero;  // both functions where the result is the small remainder's sine
    double smallestRemainder = 1.0;
    double smallestAt = 0.0;
    std::vector<double> offenders;
};

void scanRange(const Fixed& h, std::uint32_t first, std::uint32_t last, int spread, Totals& t) {
    const double halfPiDouble = 1.5707963267948966;
    for (std::uint32_t j = first; j <= last; ++j) {
        const Fixed multiple = times(h, j);
        const double nearest = static_cast<double>(j) * halfPiDouble;  // within two units of j pi/2
        if (nearest >= 0x1p27) {
            break;
        }
        for (int k = -spread; k <= spread; ++k) {
            double x = nearest;
            for (int s = 0; s < std::abs(k); ++s) {
                x = std::nextafter(x, k < 0 ? 0.0 : 1e300);
            }
            if (x >= 0x1p27) {
                continue;
            }
            const Exact exact = exactNear(multiple, j, x);
            if (std::fabs(exact.remainder.hi) < t.smallestRemainder) {
                t.smallestRemainder = std::fabs(exact.remainder.hi);
                t.smallestAt = x;
            }
            const Double arg = Numeric::Host::fromHost(x);
            const double sine = Numeric::Host::toHost(Numeric::sine(arg));
            const double cosine = Numeric::Host::toHost(Numeric::cosine(arg));
            record(t.sine, x, sine, exact.sine, t.offenders);
            record(t.cosine, x, cosine, exact.cosine, t.offenders);
            std::vector<double> none;
            const bool even = j % 2 == 0;
            record(t.nearZero, x, even ? sine : cosine, even ? exact.sine : exact.cosine, none);
        }
    }
}

void print(const char* name, const Worst& w) {
    std::printf(
        "%-7s %11llu checked, %llu more than one unit off; worst %.3f units (%lld from the rounded "
        "value) at "
        "%016llX (%.17g): %016llX, rounded %016llX\n",
        name, static_cast<unsigned long long>(w.checked),
        static_cast<unsigned long long>(w.beyondOne), w.error, static_cast<long long>(w.distance),
        static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(w.argument)), w.argument,
        static_cast<unsigned long long>(w.result), static_cast<unsigned long long>(w.rounded));
}

// The exact sine and cosine of Doubles close to a multiple of pi/2, rounded, beside the model's.
int printAt(const Fixed& h, int count, char** hexArguments) {
    for (int i = 0; i < count; ++i) {
        const double x = std::bit_cast<double>(std::strtoull(hexArguments[i], nullptr, 16));
        const double j = std::nearbyint(x / 1.5707963267948966);
        if (!(x >= 1.0 && x < 0x1p27) || j < 1.0) {
            std::printf("%s: not a Double in [1, 2^27)\n", hexArguments[i]);
            return 1;
        }
        const auto whole = static_cast<std::uint32_t>(j);
        const Exact exact = exactNear(times(h, whole), whole, x);
        if (std::fabs(exact.remainder.hi) >= 0x1p-24) {
            std::printf("%s: not within 2^-24 of a multiple of pi/2\n", hexArguments[i]);
            return 1;
        }
        const Double arg = Numeric::Host::fromHost(x);
        std::printf("%016llX  sine %016llX (model %016llX)  cosine %016llX (model %016llX)\n",
                    static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(x)),
                    static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(exact.sine.hi)),
                    static_cast<unsigned long long>(Numeric::sine(arg).bits),
                    static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(exact.cosine.hi)),
                    static_cast<unsigned long long>(Numeric::cosine(arg).bits));
    }
    return 0;
}

// ---- the steps of a scan ----

// The largest j the scan reaches: j pi/2 stays below 2^27.
constexpr auto lastMultiple = static_cast<std::uint32_t>(0x1p27 / 1.5707963267948966);

// What the command line asks of a scan: `spread` neighbours each side of the Double nearest j pi/2,
// for j from `first` to `last`.
struct Range {
    int spread;
    std::uint32_t first;
    std::uint32_t last;
};

Range readRange(int argc, char** argv) {
    Range range{};
    range.spread = argc > 1 ? std::atoi(argv[1]) : 2;
    range.first = argc > 3 ? static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 0)) : 1;
    range.last =
        argc > 3 ? static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 0)) : lastMultiple + 1;
    return range;
}

// The constant checks itself against the Double pi/2 and the part of pi/2 beyond it.
bool halfPiHolds(const Fixed& h) {
    const Pair hp = toPair(h);
    if (std::bit_cast<std::uint64_t>(hp.hi) != 0x3FF921FB54442D18ull ||
        std::bit_cast<std::uint64_t>(hp.lo) != 0x3C91A62633145C07ull) {
        std::printf("pi/2 came out wrong: %016llX %016llX\n",
                    static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(hp.hi)),
                    static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(hp.lo)));
        return false;
    }
    return true;
}

// The range in blocks of multiples, shared out over every core.
Totals scan(const Fixed& h, const Range& range) {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    constexpr std::uint32_t block = 1u << 16;
    std::atomic<std::uint32_t> next{range.first};
    Totals total;
    std::mutex lock;
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i) {
        pool.emplace_back([&] {
            Totals mine;
            for (std::uint32_t b = next.fetch_add(block); b <= range.last;
                 b = next.fetch_add(block)) {
                scanRange(h, b, std::min(range.last, b + block - 1), range.spread, mine);
            }
            const std::lock_guard<std::mutex> guard(lock);
            total.sine.merge(mine.sine);
            total.cosine.merge(mine.cosine);
            total.nearZero.merge(mine.nearZero);
            if (mine.smallestRemainder < total.smallestRemainder) {
                total.smallestRemainder = mine.smallestRemainder;
                total.smallestAt = mine.smallestAt;
            }
            total.offenders.insert(total.offenders.end(), mine.offenders.begin(),
                                   mine.offenders.end());
        });
    }
    for (auto& t : pool) {
        t.join();
    }
    return total;
}

// The worst argument of each function, the smallest remainder and the first arguments beyond one
// unit. Gives the exit status: 2 when any argument is beyond one unit.
int report(const Range& range, Totals& total) {
    std::printf("j pi/2 for j = %u .. %u, the nearest Double and %d neighbours each side\n",
                range.first, std::min(range.last, lastMultiple), range.spread);
    print("sine", total.sine);
    print("cosine", total.cosine);
    print("near 0", total.nearZero);
    std::printf("smallest remainder %.3e (2^%.1f) at %016llX (%.17g)\n", total.smallestRemainder,
                std::log2(total.smallestRemainder),
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(total.smallestAt)),
                total.smallestAt);
    std::sort(total.offenders.begin(), total.offenders.end());
    for (std::size_t i = 0; i < std::min<std::size_t>(total.offenders.size(), 20); ++i) {
        std::printf(
            "  beyond one unit: %016llX (%.17g)\n",
            static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(total.offenders[i])),
            total.offenders[i]);
    }
    return total.sine.beyondOne + total.cosine.beyondOne == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    Numeric::prepareHost();
    if (argc > 1 && std::string_view(argv[1]) == "parts") {
        printParts(halfPi());
        return 0;
    }
    if (argc > 1 && std::string_view(argv[1]) == "at") {
        return printAt(halfPi(), argc - 2, argv + 2);
    }
    const Range range = readRange(argc, argv);
    const Fixed h = halfPi();
    if (!halfPiHolds(h)) {
        return 1;
    }
    Totals total = scan(h, range);
    return report(range, total);
}
