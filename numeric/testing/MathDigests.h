// Digests of the math functions' results for comparing builds and hosts bit for bit: FNV-1a over the
// result pattern (or the raised error) of each input. Two kinds: every 4099th Single pattern through
// each function, and seeded random inputs for power and the Double forms. The sweep tool prints them,
// and a test holds them to frozen values. Not part of the program.
//
// The random inputs come from std::mt19937_64, whose output the language fixes, and every draw is a
// statement of its own: two draws in one expression (operands, or arguments of one call) are taken
// in an order each compiler picks for itself, so the digests would hash different inputs.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "errors/Raise.h"
#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "numeric/testing/NamedCase.h"

namespace TestSupport::MathDigests {

inline constexpr std::uint64_t fnvOffset = 0xCBF2'9CE4'8422'2325ull;
inline constexpr std::uint64_t fnvPrime = 0x100'0000'01B3ull;

// A Runtime::ErrorTrap must be in scope: a raised error hashes as its code with the top bits set.
template <typename F>
std::uint64_t resultOrError(F&& f) {
    try {
        return f();
    } catch (const Runtime::RaisedError& e) {
        return 0xE000'0000'0000'0000ull | e.code;
    }
}

// ---- every 4099th Single pattern ----

inline constexpr std::uint64_t patternStride = 4099;

struct PatternCase : TestSupport::NamedCase {
    std::uint64_t (*result)(std::uint32_t bits);
};

inline std::span<const PatternCase> patternCases() {
    static const PatternCase cases[] = {
        {"floor", [](std::uint32_t b) -> std::uint64_t { return Numeric::floor(Single{b}).bits; }},
        {"sine", [](std::uint32_t b) -> std::uint64_t { return Numeric::sine(Single{b}).bits; }},
        {"cosine",
         [](std::uint32_t b) -> std::uint64_t { return Numeric::cosine(Single{b}).bits; }},
        {"tangent",
         [](std::uint32_t b) -> std::uint64_t { return Numeric::tangent(Single{b}).bits; }},
        {"arctangent",
         [](std::uint32_t b) -> std::uint64_t { return Numeric::arctangent(Single{b}).bits; }},
        {"exponential",
         [](std::uint32_t b) -> std::uint64_t { return Numeric::exponential(Single{b}).bits; }},
        {"naturalLog",
         [](std::uint32_t b) -> std::uint64_t { return Numeric::naturalLog(Single{b}).bits; }},
        {"power",
         [](std::uint32_t b) -> std::uint64_t {
             return Numeric::power(Single{b}, Single{(b * 2654435761u) >> 1 & 0xC1FF'FFFFu}).bits;
         }},
        {"sineDouble",
         [](std::uint32_t b) {
             return Numeric::sine(Numeric::toDouble(Single{b & 0xCFFF'FFFFu})).bits;
         }},
        {"naturalLogDouble",
         [](std::uint32_t b) { return Numeric::naturalLog(Numeric::toDouble(Single{b})).bits; }},
        {"exponentialDouble",
         [](std::uint32_t b) { return Numeric::exponential(Numeric::toDouble(Single{b})).bits; }},
    };
    return cases;
}

// Every stride-th pattern from 0 (patternStride unless a quicker look is wanted), the all-ones
// exponent fields left out.
inline std::uint64_t patternDigest(const PatternCase& c, std::uint64_t stride = patternStride) {
    std::uint64_t hash = fnvOffset;
    for (std::uint64_t i = 0; i < (1ull << 32); i += stride) {
        const auto b = static_cast<std::uint32_t>(i);
        if (Numeric::Fields::isSpecial(Single{b})) {
            continue;
        }
        hash = (hash ^ resultOrError([&] { return c.result(b); })) * fnvPrime;
    }
    return hash;
}

// ---- seeded random inputs ----
// The inputs are drawn in chunks of 2^20, each from its own seed; each chunk hashes on its own and
// the chunk hashes are hashed in order, so the digest does not depend on how chunks are shared out.

inline constexpr std::uint64_t sampleChunk = 1u << 20;

// A random Double pattern with its exponent field drawn uniformly from [lowField, highField).
inline std::uint64_t randomDouble(std::mt19937_64& engine, std::uint32_t lowField,
                                  std::uint32_t highField, bool allowNegative) {
    const std::uint64_t fraction = engine() & Numeric::fractionMask<Double>;
    const std::uint64_t field = lowField + engine() % (highField - lowField);
    const std::uint64_t sign = allowNegative ? (engine() & 1u) : 0u;
    return Numeric::Fields::pack<Double>(sign != 0, field, fraction).bits;
}

// Three times in four with the exponent field drawn from [lowField, highField) and a random sign,
// otherwise every bit random.
inline std::uint64_t sampledDouble(std::mt19937_64& engine, std::uint32_t lowField,
                                   std::uint32_t highField) {
    const std::uint64_t choice = engine();
    if ((choice & 3u) == 0) {
        return engine();
    }
    return randomDouble(engine, lowField, highField, true);
}

// A whole exponent for power: mostly -40..40 (1..8 take the repeated squaring), sometimes large.
inline Single wholeExponent(std::mt19937_64& engine) {
    const std::uint64_t choice = engine();
    if ((choice & 7u) == 0) {
        const std::uint64_t significand =
            engine() % (1u << Numeric::Format<Single>::significandBits);
        const std::uint64_t scale = engine() % 20;
        const auto magnitude = static_cast<float>(
            std::ldexp(static_cast<double>(significand), static_cast<int>(scale)));
        return Single{std::bit_cast<std::uint32_t>((choice & 8u) != 0 ? -magnitude : magnitude)};
    }
    return Numeric::singleFromInteger(static_cast<std::int32_t>(engine() % 81) - 40);
}

// A general exponent: a random pattern of magnitude 2^-30 .. 2^10, or every bit random.
inline Single generalExponent(std::mt19937_64& engine) {
    const std::uint64_t choice = engine();
    if ((choice & 3u) == 0) {
        return Single{static_cast<std::uint32_t>(engine())};
    }
    const std::uint32_t field =
        Numeric::fieldOfPower<Single>(-30) + static_cast<std::uint32_t>(engine() % 40);
    const auto fraction = static_cast<std::uint32_t>(engine() & Numeric::fractionMask<Single>);
    return Numeric::Fields::pack<Single>((choice >> 8 & 1u) != 0, field, fraction);
}

// A base for power: a random pattern, or one near 1 (0.5 .. 4) half of the time.
inline Single powerBase(std::mt19937_64& engine) {
    const std::uint64_t choice = engine();
    if ((choice & 1u) == 0) {
        return Single{static_cast<std::uint32_t>(engine())};
    }
    const std::uint32_t field =
        Numeric::fieldOfPower<Single>(-1) + static_cast<std::uint32_t>(engine() % 3);
    const auto fraction = static_cast<std::uint32_t>(engine() & Numeric::fractionMask<Single>);
    return Numeric::Fields::pack<Single>((choice >> 8 & 1u) != 0, field, fraction);
}

template <Double (*f)(Double), std::uint32_t lowField, std::uint32_t highField>
std::uint64_t doubleSample(std::mt19937_64& engine) {
    const Double x{sampledDouble(engine, lowField, highField)};
    return resultOrError([&] { return f(x).bits; });
}

struct SampledCase : TestSupport::NamedCase {
    // Draws one input and gives its result (or error).
    std::uint64_t (*one)(std::mt19937_64& engine);
};

inline std::span<const SampledCase> sampledCases() {
    using DoubleFunction = Double (*)(Double);
    constexpr auto sine = static_cast<DoubleFunction>(Numeric::sine);
    constexpr auto cosine = static_cast<DoubleFunction>(Numeric::cosine);
    constexpr auto tangent = static_cast<DoubleFunction>(Numeric::tangent);
    constexpr auto naturalLog = static_cast<DoubleFunction>(Numeric::naturalLog);
    constexpr auto exponential = static_cast<DoubleFunction>(Numeric::exponential);
    using Numeric::fieldOfPower;
    static const SampledCase cases[] = {
        {"powerWhole",
         [](std::mt19937_64& engine) {
             const Single b = powerBase(engine);
             const Single y = wholeExponent(engine);
             return resultOrError([&] { return std::uint64_t{Numeric::power(b, y).bits}; });
         }},
        {"powerGeneral",
         [](std::mt19937_64& engine) {
             const Single b = powerBase(engine);
             const Single y = generalExponent(engine);
             return resultOrError([&] { return std::uint64_t{Numeric::power(b, y).bits}; });
         }},
        {"sineDouble", &doubleSample<sine, fieldOfPower<Double>(-30), fieldOfPower<Double>(28)>},
        {"cosineDouble",
         &doubleSample<cosine, fieldOfPower<Double>(-30), fieldOfPower<Double>(28)>},
        {"tangentDouble",
         &doubleSample<tangent, fieldOfPower<Double>(-30), fieldOfPower<Double>(28)>},
        {"naturalLogDouble", &doubleSample<naturalLog, 1, Numeric::Format<Double>::allOnes>},
        {"exponentialDouble",
         &doubleSample<exponential, fieldOfPower<Double>(-56), fieldOfPower<Double>(10)>},
    };
    return cases;
}

// The hash of inputs [first, last) of chunk `chunk`.
inline std::uint64_t sampledChunkHash(const SampledCase& c, std::uint64_t chunk,
                                      std::uint64_t first, std::uint64_t last) {
    std::mt19937_64 engine(chunk * 0x9E37'79B9'7F4A'7C15ull + 0x5EED);
    std::uint64_t hash = fnvOffset;
    for (std::uint64_t i = first; i < last; ++i) {
        hash = (hash ^ c.one(engine)) * fnvPrime;
    }
    return hash;
}

inline std::uint64_t combinedChunks(const std::vector<std::uint64_t>& chunkHashes) {
    std::uint64_t hash = fnvOffset;
    for (const std::uint64_t h : chunkHashes) {
        hash = (hash ^ h) * fnvPrime;
    }
    return hash;
}

// The digest of `samples` inputs on the calling thread.
inline std::uint64_t sampledDigest(const SampledCase& c, std::uint64_t samples) {
    std::vector<std::uint64_t> chunkHashes;
    for (std::uint64_t first = 0; first < samples; first += sampleChunk) {
        const std::uint64_t last = std::min(samples, first + sampleChunk);
        chunkHashes.push_back(sampledChunkHash(c, first / sampleChunk, first, last));
    }
    return combinedChunks(chunkHashes);
}

}  // namespace TestSupport::MathDigests
