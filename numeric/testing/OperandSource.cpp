// The targeted operand source: fraction patterns over exponent tables, one generator per kind of
// operand pair for the binary operations, and the edges of each conversion and rounding.
#include "numeric/testing/OperandSource.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#include "numeric/Fields.h"

namespace TestSupport {

std::uint64_t OperandSource::random() {
    // splitmix64: small, fast, and every seed gives a full-period stream.
    std::uint64_t z = (state_ += 0x9E37'79B9'7F4A'7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EBull;
    return z ^ (z >> 31);
}

namespace {

// A format's parameters (Format<T>) as values, so that one generator serves both formats.
struct Shape {
    bool isDouble;
    int fractionBits;
    int bias;
    int allOnes;
    std::uint64_t signBit;
    std::uint64_t patternMask;  // the bits a pattern of the format has
    double smallestNormal;
    double largestNormal;

    template <typename T>
    static constexpr Shape of() {
        using F = Numeric::Format<T>;
        using H = typename F::HostType;
        return {std::is_same_v<T, Double>,
                F::fractionBits,
                F::bias,
                static_cast<int>(F::allOnes),
                F::signBit,
                std::numeric_limits<typename F::Bits>::max(),
                std::numeric_limits<H>::min(),
                std::numeric_limits<H>::max()};
    }

    int minUnbiased() const { return 1 - bias; }
    int maxUnbiased() const { return allOnes - 1 - bias; }
    std::uint64_t fractionMask() const { return (std::uint64_t{1} << fractionBits) - 1; }
};

constexpr Shape singleShape = Shape::of<Single>();
constexpr Shape doubleShape = Shape::of<Double>();

const Shape& shapeOf(bool isDouble) { return isDouble ? doubleShape : singleShape; }

class Draw {
public:
    explicit Draw(OperandSource& source) : source_(source) {}

    std::uint64_t bits() { return source_.random(); }
    // Uniform in [low, high].
    int between(int low, int high) {
        const auto span = static_cast<std::uint64_t>(high - low) + 1;
        return low + static_cast<int>(bits() % span);
    }
    bool coin() { return (bits() & 1u) != 0; }
    bool oneIn(int n) { return bits() % static_cast<std::uint64_t>(n) == 0; }

    // Fraction patterns after the manner of exponent tables times significand patterns: the
    // extremes, single bits, runs of ones, short significands (ties in sums and products) and
    // trailing ones (carries out of rounding).
    std::uint64_t fraction(const Shape& shape) {
        const int width = shape.fractionBits;
        const std::uint64_t mask = shape.fractionMask();
        const int k = between(0, width);
        const std::uint64_t lowOnes = k >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << k) - 1;
        switch (bits() % 10) {
        case 0:
            return 0;
        case 1:
            return mask;
        case 2:
            return 1;
        case 3:
            return std::uint64_t{1} << (width - 1);
        case 4:
            return bits() & mask;
        case 5:
            return bits() & mask & ~lowOnes;
        case 6: {
            const int j = between(k, width);
            const std::uint64_t upper = j >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << j) - 1;
            return upper & ~lowOnes & mask;
        }
        case 7:
            return mask & ~lowOnes;
        case 8:
            return (bits() | lowOnes) & mask;
        default:
            return k < width ? std::uint64_t{1} << k : 0;
        }
    }

    std::uint64_t encode(const Shape& shape, bool negative, int unbiased,
                         std::uint64_t fractionBits) {
        if (unbiased < shape.minUnbiased()) {
            unbiased = shape.minUnbiased();
        }
        if (unbiased > shape.maxUnbiased()) {
            unbiased = shape.maxUnbiased();
        }
        const auto field = static_cast<std::uint64_t>(unbiased + shape.bias);
        const std::uint64_t sign = negative ? shape.signBit : 0;
        return sign | (field << shape.fractionBits) | (fractionBits & shape.fractionMask());
    }

    // The draws of one pattern are made in statements of their own: the order in which a compiler
    // evaluates function arguments is its own choice, and the stream must not depend on it.
    std::uint64_t patterned(const Shape& shape, int unbiased) {
        const std::uint64_t fractionBits = fraction(shape);
        const bool negative = coin();
        return encode(shape, negative, unbiased, fractionBits);
    }

    // An exponent anywhere in the format's range, or (more often) in the middle where products and
    // quotients stay in range.
    int exponent(const Shape& shape) {
        if (oneIn(3)) {
            return between(shape.minUnbiased(), shape.maxUnbiased());
        }
        return between(-40, 40);
    }

    std::uint64_t zeroish(const Shape& shape) {
        const std::uint64_t sign = shape.signBit;
        switch (bits() % 4) {
        case 0:
            return 0;
        case 1:
            return sign;
        case 2:
            return bits() & shape.fractionMask();
        default:
            return (bits() & shape.fractionMask()) | sign;
        }
    }

    std::uint64_t special(const Shape& shape) {
        const auto field = static_cast<std::uint64_t>(shape.allOnes) << shape.fractionBits;
        const std::uint64_t fractionBits = coin() ? 0 : (bits() & shape.fractionMask());
        const std::uint64_t sign = coin() ? shape.signBit : 0;
        return sign | field | fractionBits;
    }

    // Moves a pattern by a few units in the last place.
    static std::uint64_t nudge(std::uint64_t pattern, int units, const Shape& shape) {
        return (pattern + static_cast<std::uint64_t>(static_cast<std::int64_t>(units))) &
               shape.patternMask;
    }

private:
    OperandSource& source_;
};

std::uint64_t exponentField(std::uint64_t pattern, const Shape& shape) {
    return (pattern >> shape.fractionBits) & static_cast<std::uint64_t>(shape.allOnes);
}

bool isSpecial(std::uint64_t pattern, const Shape& shape) {
    return exponentField(pattern, shape) == static_cast<std::uint64_t>(shape.allOnes);
}

// A pattern with an all-ones exponent field moved to the largest normal exponent.
std::uint64_t withoutSpecial(std::uint64_t pattern, const Shape& shape) {
    if (isSpecial(pattern, shape)) {
        return pattern ^ (std::uint64_t{1} << shape.fractionBits);
    }
    return pattern;
}

double hostValue(std::uint64_t pattern, const Shape& shape) {
    if (!shape.isDouble) {
        return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(pattern)));
    }
    return std::bit_cast<double>(pattern);
}

// The host's nearest pattern of the shape to `value` (the generator's own business: the host only
// aims the operands near a boundary, it judges nothing).
std::uint64_t hostPattern(double value, const Shape& shape) {
    if (!shape.isDouble) {
        return std::bit_cast<std::uint32_t>(static_cast<float>(value));
    }
    return std::bit_cast<std::uint64_t>(value);
}

enum class Kind : std::uint8_t { sum, product, quotient, comparison };

Kind kindOf(Operation op) {
    const int i = static_cast<int>(op);
    if (i < static_cast<int>(Operation::multiplySS)) {
        return Kind::sum;
    }
    if (i < static_cast<int>(Operation::divideSS)) {
        return Kind::product;
    }
    if (i < static_cast<int>(Operation::compareSS)) {
        return Kind::quotient;
    }
    return Kind::comparison;
}

// ---- binary operations: one generator per kind of operand pair ----

// What a generator of a binary operation's operands needs to know of it.
struct BinaryCase {
    Operation op;
    const Shape& left;
    const Shape& right;
    const Shape& result;  // Double as soon as one operand is
    Kind kind;
};

using BinaryGenerator = Operands (*)(Draw& draw, const BinaryCase& c);

// Seeded random bit patterns.
Operands randomPatterns(Draw& draw, const BinaryCase& c) {
    return {draw.bits() & c.left.patternMask, draw.bits() & c.right.patternMask};
}

// Exponents a little apart, around the width of the result's significand.
Operands exponentsApart(Draw& draw, const BinaryCase& c) {
    const int ua = draw.exponent(c.left);
    const int width = c.result.fractionBits;
    const int distance = draw.oneIn(4) ? draw.between(0, 3) : draw.between(width - 1, width + 3);
    const int ub = draw.coin() ? ua - distance : ua + distance;
    return {draw.patterned(c.left, ua), draw.patterned(c.right, ub)};
}

// Ties and carries: patterned significands at nearby exponents.
Operands tiesAndCarries(Draw& draw, const BinaryCase& c) {
    const int ua = draw.between(-20, 20);
    const int ub = ua + draw.between(-(c.result.fractionBits + 2), c.result.fractionBits + 2);
    return {draw.patterned(c.left, ua), draw.patterned(c.right, ub)};
}

// Results at the edges of the normal range: 2^min and 2^(max + 1).
Operands rangeEdges(Draw& draw, const BinaryCase& c) {
    const Shape& left = c.left;
    const Shape& right = c.right;
    const bool low = draw.coin();
    const int target = low ? c.result.minUnbiased() : c.result.maxUnbiased() + 1;
    const int delta = draw.between(-1, 1);
    int ua = 0;
    int ub = 0;
    if (c.kind == Kind::product) {
        ua = draw.between(std::max(left.minUnbiased(), target - right.maxUnbiased()),
                          std::min(left.maxUnbiased(), target - right.minUnbiased()));
        ub = target - ua + delta;
    } else if (c.kind == Kind::quotient) {
        ua = draw.between(std::max(left.minUnbiased(), target + right.minUnbiased()),
                          std::min(left.maxUnbiased(), target + right.maxUnbiased()));
        ub = ua - target + delta;
    } else {
        ua = low ? target + draw.between(0, 2) : target - 1 - draw.between(0, 1);
        ub = ua + delta;
    }
    Operands pair{draw.patterned(left, ua), draw.patterned(right, ub)};
    if (c.kind == Kind::sum) {
        // Sums reach the top with equal signs and the bottom by cancellation.
        const std::uint64_t signB = right.signBit;
        const bool negativeA = (pair.a & left.signBit) != 0;
        const bool wantNegativeB =
            (c.op == Operation::subtractSS || c.op == Operation::subtractDD ||
             c.op == Operation::subtractSD || c.op == Operation::subtractDS)
                ? negativeA == low
                : negativeA != low;
        pair.b = (pair.b & ~signB) | (wantNegativeB ? signB : 0);
    }
    return pair;
}

// Products and quotients within a few units of the smallest or largest normal.
Operands nearNormalBounds(Draw& draw, const BinaryCase& c) {
    const Shape& left = c.left;
    const Shape& right = c.right;
    const bool low = draw.coin();
    const double bound = low ? c.result.smallestNormal : c.result.largestNormal;
    Operands pair;
    if (c.kind == Kind::product) {
        // |a| at most 1 for the low edge and at least 1 for the high one keeps b in range.
        const int ua = low ? draw.between(-60, -1) : draw.between(0, 60);
        const std::uint64_t fractionA = draw.fraction(left);
        pair.a = draw.encode(left, draw.coin(), ua, fractionA);
        const double b = bound / std::fabs(hostValue(pair.a, left));
        pair.b = hostPattern(draw.coin() ? -b : b, right);
    } else if (c.kind == Kind::quotient) {
        const int ub = low ? draw.between(1, 60) : draw.between(-60, -1);
        const std::uint64_t fractionB = draw.fraction(right);
        pair.b = draw.encode(right, draw.coin(), ub, fractionB);
        const double a = bound * std::fabs(hostValue(pair.b, right));
        pair.a = hostPattern(draw.coin() ? -a : a, left);
    } else {
        // A large value plus a small one that may tip the sum over the top.
        const int ub = draw.between(right.maxUnbiased() - 30, right.maxUnbiased());
        pair.b = draw.encode(right, false, std::min(ub, left.maxUnbiased()), draw.fraction(right));
        pair.a = hostPattern(bound, left);
        if (c.kind == Kind::comparison) {
            pair.b = hostPattern(bound, right);
        }
    }
    if (draw.coin()) {
        pair.b = Draw::nudge(pair.b, draw.between(-2, 2), right);
    } else {
        pair.a = Draw::nudge(pair.a, draw.between(-2, 2), left);
    }
    return pair;
}

// Exponent-0 patterns and negative zero, against any value or a small one.
Operands exponentZero(Draw& draw, const BinaryCase& c) {
    const auto partner = [&](const Shape& shape) {
        switch (draw.bits() % 3) {
        case 0:
            return draw.zeroish(shape);
        case 1:
            return draw.patterned(shape, draw.exponent(shape));
        default:
            // Small values, where a subnormal pattern would change a host sum.
            return draw.patterned(shape,
                                  shape.minUnbiased() + draw.between(0, shape.fractionBits + 4));
        }
    };
    Operands pair{draw.zeroish(c.left), partner(c.right)};
    if (draw.coin()) {
        pair = {partner(c.left), draw.zeroish(c.right)};
    }
    return pair;
}

// Nearly equal values: cancellation, and comparisons decided in the last bit.
Operands nearlyEqual(Draw& draw, const BinaryCase& c) {
    // Near the bottom of the range a cancellation falls below the normal range.
    const int ua = draw.coin()
                       ? draw.exponent(c.left)
                       : c.result.minUnbiased() + draw.between(0, c.result.fractionBits + 3);
    Operands pair;
    pair.a = draw.patterned(c.left, ua);
    pair.b = hostPattern(hostValue(pair.a, c.left), c.right);
    if (draw.coin()) {
        pair.b ^= c.right.signBit;
    }
    pair.b = Draw::nudge(pair.b, draw.between(-3, 3), c.right);
    return pair;
}

// Patterned values anywhere in range.
Operands anywhere(Draw& draw, const BinaryCase& c) {
    return {draw.patterned(c.left, draw.exponent(c.left)),
            draw.patterned(c.right, draw.exponent(c.right))};
}

// The highest unbiased exponent of `shape` whose values lie further below an all-ones exponent
// field than a sum of the result's format looks: such a sum returns the all-ones operand unchanged.
int highestFarBelowAllOnes(const Shape& shape, const Shape& result) {
    const int resultField = result.allOnes - (result.fractionBits + 1) - 1;
    return std::min(resultField - result.bias, shape.maxUnbiased());
}

// Whether an operation's rules take a pair with an all-ones exponent field as they take any other:
// comparisons always; the other operations where the all-ones operand meets a zero pattern (a sum
// returns it, a product or quotient gives +0 or raises Division by zero without looking at it), and
// sums where it lies further above the other operand than the significand's width (the sum returns
// it unchanged). Anywhere else the operand would be combined as a value, and no such value exists.
bool acceptsAllOnes(const BinaryCase& c, const Operands& pair) {
    const bool leftSpecial = isSpecial(pair.a, c.left);
    const bool rightSpecial = isSpecial(pair.b, c.right);
    if (c.kind == Kind::comparison || (!leftSpecial && !rightSpecial)) {
        return true;
    }
    if (leftSpecial && rightSpecial) {
        return false;
    }
    const std::uint64_t other = leftSpecial ? pair.b : pair.a;
    const Shape& otherShape = leftSpecial ? c.right : c.left;
    const auto field = static_cast<int>(exponentField(other, otherShape));
    if (field == 0) {
        return true;
    }
    return c.kind == Kind::sum &&
           field - otherShape.bias <= highestFarBelowAllOnes(otherShape, c.result);
}

// All-ones exponent fields: against anything in a comparison, elsewhere against the partners the
// operation accepts them with (acceptsAllOnes), the far ones often at the edge of the distance.
Operands allOnesFields(Draw& draw, const BinaryCase& c) {
    if (c.kind != Kind::comparison) {
        const bool specialLeft = draw.coin();
        const Shape& specialShape = specialLeft ? c.left : c.right;
        const Shape& otherShape = specialLeft ? c.right : c.left;
        const std::uint64_t special = draw.special(specialShape);
        std::uint64_t other = 0;
        if (c.kind == Kind::sum && draw.coin()) {
            const int highest = highestFarBelowAllOnes(otherShape, c.result);
            const int unbiased = draw.coin() ? draw.between(highest - 2, highest)
                                             : draw.between(otherShape.minUnbiased(), highest);
            other = draw.patterned(otherShape, unbiased);
        } else {
            other = draw.zeroish(otherShape);
        }
        return specialLeft ? Operands{special, other} : Operands{other, special};
    }
    Operands pair;
    pair.a = draw.coin() ? draw.special(c.left) : draw.zeroish(c.left);
    pair.b = draw.coin() ? draw.special(c.right) : draw.patterned(c.right, draw.exponent(c.right));
    if (draw.coin()) {
        std::swap(pair.a, pair.b);
        pair.a &= c.left.patternMask;
        pair.b &= c.right.patternMask;
    }
    return pair;
}

// Each draw picks one generator; "anywhere" is listed once and takes its share like the others.
constexpr std::array<BinaryGenerator, 9> binaryGenerators = {
    randomPatterns, exponentsApart, tiesAndCarries, rangeEdges, nearNormalBounds,
    exponentZero,   nearlyEqual,    allOnesFields,  anywhere,
};

Operands binaryOperands(Draw& draw, Operation op) {
    const BinaryCase c{op, shapeOf(leftIsDouble(op)), shapeOf(rightIsDouble(op)),
                       shapeOf(leftIsDouble(op) || rightIsDouble(op)), kindOf(op)};
    Operands pair =
        binaryGenerators[static_cast<std::size_t>(draw.bits() % binaryGenerators.size())](draw, c);
    pair.a &= c.left.patternMask;
    pair.b &= c.right.patternMask;
    if (!acceptsAllOnes(c, pair)) {
        pair.a = withoutSpecial(pair.a, c.left);
        pair.b = withoutSpecial(pair.b, c.right);
    }
    return pair;
}

// ---- unary operations ----

Operands unaryOperand(Draw& draw, Operation op) {
    std::uint64_t a = 0;
    if (op == Operation::toDouble) {
        switch (draw.bits() % 4) {
        case 0:
            a = draw.bits() & singleShape.patternMask;
            break;
        case 1:
            a = draw.zeroish(singleShape);
            break;
        case 2:
            a = draw.special(singleShape);
            break;
        default:
            a = draw.patterned(singleShape, draw.exponent(singleShape));
            break;
        }
        return {a, 0};
    }
    if (op == Operation::toSingle) {
        switch (draw.bits() % 7) {
        case 0:
            a = draw.bits();
            break;
        case 1:
            a = draw.zeroish(doubleShape);
            break;
        case 2:
            a = draw.patterned(doubleShape, draw.between(-155, 130));
            break;
        case 3:  // the midpoint below 2^-126, which rounds up to it
            a = Draw::nudge(hostPattern(0x1p-126 - 0x1p-151, doubleShape), draw.between(-3, 3),
                            doubleShape);
            break;
        case 4:  // the midpoint below 2^128, which overflows
            a = Draw::nudge(hostPattern(0x1p128 - 0x1p103, doubleShape), draw.between(-3, 3),
                            doubleShape);
            break;
        case 5: {  // ties and near-ties at the 24th bit
            const std::uint64_t tie = std::uint64_t{1} << 28;
            const std::uint64_t fractionBits = (draw.bits() & ~((tie << 1) - 1)) | tie;
            a = draw.encode(doubleShape, false, draw.between(-130, 128), fractionBits);
            a = Draw::nudge(a, draw.between(-1, 1), doubleShape);
            break;
        }
        default:
            a = draw.special(doubleShape);
            break;
        }
        if (draw.coin()) {
            a ^= doubleShape.signBit;
        }
        return {a, 0};
    }
    // Rounding to an integer: halves and their neighbours, the ends of the 16-bit range, patterns.
    const Shape& shape = shapeOf(op == Operation::roundDouble);
    switch (draw.bits() % 5) {
    case 0: {
        const int twice = draw.between(-2 * 32770, 2 * 32770);
        a = Draw::nudge(hostPattern(twice * 0.5, shape), draw.between(-1, 1), shape);
        break;
    }
    case 1: {
        const double edges[] = {32767.5, -32768.5, 32767.0, -32768.0, 0.5, -0.5, 1.5, 65536.0};
        const int units = draw.between(-2, 2);
        const double edge = edges[draw.bits() % 8];
        a = Draw::nudge(hostPattern(edge, shape), units, shape);
        break;
    }
    case 2:
        a = draw.patterned(shape, draw.between(-3, 17));
        break;
    case 3:
        a = draw.zeroish(shape);
        break;
    default:
        a = draw.bits() & shape.patternMask;
        break;
    }
    if (draw.coin()) {
        a ^= shape.signBit;
    }
    return {a & shape.patternMask, 0};
}

}  // namespace

Operands OperandSource::next(Operation op) {
    Draw draw(*this);
    return isUnary(op) ? unaryOperand(draw, op) : binaryOperands(draw, op);
}

}  // namespace TestSupport
