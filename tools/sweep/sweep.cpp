// Exhaustive accuracy sweep of the Single math functions, and sampled checks of the Double forms and
// of power's general path. Every Single input of a function's domain is evaluated on all cores and
// compared with the host's long double function rounded once to Single under the model's rules
// (a result below the normal range is +0). The distance is counted in units in the last place
// between the result and that correctly rounded value.
//
//   velkra_sweep            every function
//   velkra_sweep sine log   only the named ones (floor sine cosine tangent arctangent exponential
//                           log power sineDouble logDouble cosineDouble exponentialDouble)
//   velkra_sweep digest     a hash of every function's results on a stride of inputs, to compare
//                           builds (compilers, optimisation levels) bit for bit
//   velkra_sweep digest all a hash of each one-argument Single function's results (and raised
//                           errors) over every one of the 2^32 Single patterns, to prove that a
//                           change to a function keeps every result bit
//   velkra_sweep digest sampled [count]
//                           hashes of power (whole and general exponents) and of the Double
//                           functions over `count` seeded random inputs each (default 10^8)
#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "runtime/ErrorTrap.h"
#include "support/numeric/Ulps.h"

namespace {

using Numeric::Host::fromHost;
using Numeric::Host::toHost;

using TestSupport::orderOf;
using TestSupport::roundedDouble;
using TestSupport::roundedSingle;

struct Tally {
    std::uint64_t checked = 0;
    std::uint64_t exact = 0;
    std::uint64_t off1 = 0;
    std::uint64_t off2 = 0;
    std::uint64_t offMore = 0;
    std::uint64_t errors = 0;
    std::int64_t worst = 0;
    std::uint64_t worstInput = 0;

    void record(std::int64_t distance, std::uint64_t input) {
        ++checked;
        if (distance == 0) {
            ++exact;
        } else if (distance == 1) {
            ++off1;
        } else if (distance == 2) {
            ++off2;
        } else {
            ++offMore;
        }
        if (distance > worst) {
            worst = distance;
            worstInput = input;
        }
    }
    void merge(const Tally& other) {
        checked += other.checked;
        exact += other.exact;
        off1 += other.off1;
        off2 += other.off2;
        offMore += other.offMore;
        errors += other.errors;
        if (other.worst > worst) {
            worst = other.worst;
            worstInput = other.worstInput;
        }
    }
};

void printHeader() {
    std::printf("%-26s %12s %9s %10s %10s %9s %9s %s\n", "function", "inputs", "max ulp", "correct %",
                "off by 1", "by 2", "more", "worst input");
}

void printRow(const std::string& name, const Tally& t, bool doubleInput) {
    const double share = t.checked == 0 ? 0.0 : 100.0 * static_cast<double>(t.exact) / static_cast<double>(t.checked);
    if (doubleInput) {
        std::printf("%-26s %12llu %9lld %10.4f %10llu %9llu %9llu %016llX\n", name.c_str(),
                    static_cast<unsigned long long>(t.checked), static_cast<long long>(t.worst), share,
                    static_cast<unsigned long long>(t.off1), static_cast<unsigned long long>(t.off2),
                    static_cast<unsigned long long>(t.offMore),
                    static_cast<unsigned long long>(t.worstInput));
    } else {
        std::printf("%-26s %12llu %9lld %10.4f %10llu %9llu %9llu %08llX\n", name.c_str(),
                    static_cast<unsigned long long>(t.checked), static_cast<long long>(t.worst), share,
                    static_cast<unsigned long long>(t.off1), static_cast<unsigned long long>(t.off2),
                    static_cast<unsigned long long>(t.offMore),
                    static_cast<unsigned long long>(t.worstInput));
    }
    if (t.errors != 0) {
        std::printf("%-26s %llu inputs raised an error\n", "", static_cast<unsigned long long>(t.errors));
    }
    std::fflush(stdout);
}

unsigned threadCount() { return std::max(1u, std::thread::hardware_concurrency()); }

// Runs work(first, last, tally) over [0, count) in chunks on every core.
Tally parallel(std::uint64_t count, const std::function<void(std::uint64_t, std::uint64_t, Tally&)>& work) {
    const std::uint64_t chunk = 1u << 20;
    std::atomic<std::uint64_t> next{0};
    std::mutex mutex;
    Tally total;
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < threadCount(); ++i) {
        threads.emplace_back([&] {
            Tally local;
            while (true) {
                const std::uint64_t first = next.fetch_add(chunk);
                if (first >= count) {
                    break;
                }
                work(first, std::min(count, first + chunk), local);
            }
            const std::lock_guard lock(mutex);
            total.merge(local);
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    return total;
}

// Every Single pattern accepted by `inDomain`.
Tally sweepSingle(const std::function<Single(Single)>& model, const std::function<long double(long double)>& exact,
                  const std::function<bool(std::uint32_t)>& inDomain) {
    return parallel(1ull << 32, [&](std::uint64_t first, std::uint64_t last, Tally& tally) {
        for (std::uint64_t i = first; i < last; ++i) {
            const auto bits = static_cast<std::uint32_t>(i);
            if ((bits & 0x7F80'0000u) == 0x7F80'0000u || !inDomain(bits)) {
                continue;
            }
            const float x = (bits & 0x7F80'0000u) == 0 ? 0.0f : std::bit_cast<float>(bits);
            std::uint32_t result = 0;
            try {
                result = model(Single{bits}).bits;
            } catch (const Runtime::RaisedError&) {
                ++tally.errors;
                continue;
            }
            const std::uint32_t expected = roundedSingle(exact(static_cast<long double>(x)));
            tally.record(std::llabs(orderOf(result) - orderOf(expected)), bits);
        }
    });
}

// A random Double pattern with its exponent field drawn uniformly from [lowField, highField).
std::uint64_t randomDouble(std::mt19937_64& engine, std::uint32_t lowField, std::uint32_t highField, bool allowNegative) {
    const std::uint64_t fraction = engine() & 0xF'FFFF'FFFF'FFFFull;
    const std::uint64_t field = lowField + engine() % (highField - lowField);
    const std::uint64_t sign = allowNegative ? (engine() & 1u) : 0u;
    return (sign << 63) | (field << 52) | fraction;
}

Tally sampleDouble(const std::function<Double(Double)>& model, const std::function<long double(long double)>& exact,
                   std::uint32_t lowField, std::uint32_t highField, bool allowNegative, std::uint64_t samples) {
    return parallel(samples, [&](std::uint64_t first, std::uint64_t last, Tally& tally) {
        std::mt19937_64 engine(first * 0x9E3779B97F4A7C15ull + lowField);
        for (std::uint64_t i = first; i < last; ++i) {
            const std::uint64_t bits = randomDouble(engine, lowField, highField, allowNegative);
            std::uint64_t result = 0;
            try {
                result = model(Double{bits}).bits;
            } catch (const Runtime::RaisedError&) {
                ++tally.errors;
                continue;
            }
            const std::uint64_t expected = roundedDouble(exact(static_cast<long double>(std::bit_cast<double>(bits))));
            tally.record(std::llabs(orderOf(result) - orderOf(expected)), bits);
        }
    });
}

// Power's general path on random pairs: bases over every positive exponent field, exponents
// non-whole (or whole beyond 8) with magnitudes that keep most results in range.
Tally samplePower(std::uint64_t samples) {
    return parallel(samples, [&](std::uint64_t first, std::uint64_t last, Tally& tally) {
        std::mt19937_64 engine(first * 0x9E3779B97F4A7C15ull + 7);
        std::uniform_real_distribution<double> logMagnitude(-20.0, 10.0);
        for (std::uint64_t i = first; i < last; ++i) {
            const auto b = static_cast<std::uint32_t>((engine() % 253 + 1) << 23 | (engine() & 0x7F'FFFFu));
            float y = static_cast<float>(std::exp2(logMagnitude(engine)));
            if ((engine() & 1u) != 0) {
                y = -y;
            }
            const std::uint32_t ybits = std::bit_cast<std::uint32_t>(y);
            const float fy = std::bit_cast<float>(ybits);
            if (fy == std::trunc(fy) && std::fabs(fy) <= 8.0f) {
                continue;
            }
            const long double exactValue = std::pow(static_cast<long double>(std::bit_cast<float>(b)),
                                                    static_cast<long double>(fy));
            if (exactValue > static_cast<long double>(FLT_MAX) * 0.99999L ||
                exactValue < static_cast<long double>(FLT_MIN) * 1.00001L) {
                continue;  // the range limits are checked by the tests
            }
            std::uint32_t result = 0;
            try {
                result = Numeric::power(Single{b}, Single{ybits}).bits;
            } catch (const Runtime::RaisedError&) {
                ++tally.errors;
                continue;
            }
            tally.record(std::llabs(orderOf(result) - orderOf(roundedSingle(exactValue))),
                         static_cast<std::uint64_t>(b) << 32 | ybits);
        }
    });
}

// FNV-1a over the result patterns (and raised errors) of every 4099th Single pattern.
void printDigests() {
    const Runtime::ErrorTrap trap;
    const std::pair<const char*, std::function<std::uint64_t(std::uint32_t)>> functions[] = {
        {"floor", [](std::uint32_t b) { return Numeric::floor(Single{b}).bits; }},
        {"sine", [](std::uint32_t b) { return Numeric::sine(Single{b}).bits; }},
        {"cosine", [](std::uint32_t b) { return Numeric::cosine(Single{b}).bits; }},
        {"tangent", [](std::uint32_t b) { return Numeric::tangent(Single{b}).bits; }},
        {"arctangent", [](std::uint32_t b) { return Numeric::arctangent(Single{b}).bits; }},
        {"exponential", [](std::uint32_t b) { return Numeric::exponential(Single{b}).bits; }},
        {"naturalLog", [](std::uint32_t b) { return Numeric::naturalLog(Single{b}).bits; }},
        {"power", [](std::uint32_t b) { return Numeric::power(Single{b}, Single{(b * 2654435761u) >> 1 & 0xC1FFFFFFu}).bits; }},
        {"sineDouble", [](std::uint32_t b) { return Numeric::sine(Numeric::toDouble(Single{b & 0xCFFFFFFFu})).bits; }},
        {"naturalLogDouble", [](std::uint32_t b) { return Numeric::naturalLog(Numeric::toDouble(Single{b})).bits; }},
        {"exponentialDouble", [](std::uint32_t b) { return Numeric::exponential(Numeric::toDouble(Single{b})).bits; }},
    };
    for (const auto& [name, f] : functions) {
        std::uint64_t hash = 0xCBF29CE484222325ull;
        for (std::uint64_t i = 0; i < (1ull << 32); i += 4099) {
            const auto b = static_cast<std::uint32_t>(i);
            if ((b & 0x7F80'0000u) == 0x7F80'0000u) {
                continue;
            }
            std::uint64_t r = 0;
            try {
                r = f(b);
            } catch (const Runtime::RaisedError& e) {
                r = 0xE000'0000'0000'0000ull | e.code;
            }
            hash = (hash ^ r) * 0x100000001B3ull;
        }
        std::printf("%-18s %016llX\n", name, static_cast<unsigned long long>(hash));
    }
}

// ---- full digests ----
// Inputs are split into chunks of 2^20; each chunk's FNV-1a hash lands in its own slot, and the slots
// are hashed in chunk order, so the result does not depend on the number of threads.

constexpr std::uint64_t fnvOffset = 0xCBF29CE484222325ull;
constexpr std::uint64_t fnvPrime = 0x100000001B3ull;
constexpr std::uint64_t digestChunk = 1u << 20;

template <typename F>
std::uint64_t resultOrError(F&& f) {
    try {
        return f();
    } catch (const Runtime::RaisedError& e) {
        return 0xE000'0000'0000'0000ull | e.code;
    }
}

// hashChunk(chunkIndex, first, last) gives the hash of inputs [first, last).
std::uint64_t chunkedDigest(std::uint64_t count,
                            const std::function<std::uint64_t(std::uint64_t, std::uint64_t, std::uint64_t)>& hashChunk) {
    const std::uint64_t chunks = (count + digestChunk - 1) / digestChunk;
    std::vector<std::uint64_t> slots(chunks);
    std::atomic<std::uint64_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < threadCount(); ++i) {
        threads.emplace_back([&] {
            while (true) {
                const std::uint64_t c = next.fetch_add(1);
                if (c >= chunks) {
                    break;
                }
                const std::uint64_t first = c * digestChunk;
                slots[c] = hashChunk(c, first, std::min(count, first + digestChunk));
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    std::uint64_t hash = fnvOffset;
    for (const std::uint64_t slot : slots) {
        hash = (hash ^ slot) * fnvPrime;
    }
    return hash;
}

void printFullDigests(const std::vector<std::string>& only) {
    const std::pair<const char*, Single (*)(Single)> functions[] = {
        {"floor", Numeric::floor},
        {"sine", static_cast<Single (*)(Single)>(Numeric::sine)},
        {"cosine", static_cast<Single (*)(Single)>(Numeric::cosine)},
        {"tangent", static_cast<Single (*)(Single)>(Numeric::tangent)},
        {"arctangent", Numeric::arctangent},
        {"exponential", static_cast<Single (*)(Single)>(Numeric::exponential)},
        {"naturalLog", static_cast<Single (*)(Single)>(Numeric::naturalLog)},
    };
    for (const auto& [name, f] : functions) {
        if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) {
            continue;
        }
        const std::uint64_t hash = chunkedDigest(1ull << 32, [f = f](std::uint64_t, std::uint64_t first, std::uint64_t last) {
            std::uint64_t h = fnvOffset;
            for (std::uint64_t i = first; i < last; ++i) {
                const Single x{static_cast<std::uint32_t>(i)};
                h = (h ^ resultOrError([&] { return std::uint64_t{f(x).bits}; })) * fnvPrime;
            }
            return h;
        });
        std::printf("%-18s %016llX (all 2^32 patterns)\n", name, static_cast<unsigned long long>(hash));
        std::fflush(stdout);
    }
}

// A Double pattern: three times in four with the exponent field drawn from [lowField, highField)
// and a random sign, otherwise every bit random.
std::uint64_t sampledDouble(std::mt19937_64& engine, std::uint32_t lowField, std::uint32_t highField) {
    const std::uint64_t choice = engine();
    if ((choice & 3u) == 0) {
        return engine();
    }
    return randomDouble(engine, lowField, highField, true);
}

// A whole exponent for power: mostly -40..40 (1..8 take the repeated squaring), sometimes large.
Single wholeExponent(std::mt19937_64& engine) {
    const std::uint64_t choice = engine();
    if ((choice & 7u) == 0) {
        const auto magnitude = static_cast<float>(std::ldexp(static_cast<double>(engine() % (1u << 24)), static_cast<int>(engine() % 20)));
        return fromHost((choice & 8u) != 0 ? -magnitude : magnitude);
    }
    return Numeric::singleFromInteger(static_cast<std::int32_t>(engine() % 81) - 40);
}

// A general exponent: a random pattern of magnitude 2^-30 .. 2^10, or every bit random.
Single generalExponent(std::mt19937_64& engine) {
    const std::uint64_t choice = engine();
    if ((choice & 3u) == 0) {
        return Single{static_cast<std::uint32_t>(engine())};
    }
    const std::uint32_t field = 127 - 30 + static_cast<std::uint32_t>(engine() % 40);
    return Single{static_cast<std::uint32_t>((choice >> 8 & 1u) << 31 | field << 23 | (engine() & 0x7F'FFFFu))};
}

// A base for power: a random pattern, or one near 1 (0.5 .. 4) half of the time.
Single powerBase(std::mt19937_64& engine) {
    const std::uint64_t choice = engine();
    if ((choice & 1u) == 0) {
        return Single{static_cast<std::uint32_t>(engine())};
    }
    const std::uint32_t field = 126 + static_cast<std::uint32_t>(engine() % 3);
    return Single{static_cast<std::uint32_t>((choice >> 8 & 1u) << 31 | field << 23 | (engine() & 0x7F'FFFFu))};
}

void printSampledDigests(std::uint64_t samples) {
    using DoubleFunction = Double (*)(Double);
    struct Case {
        const char* name;
        std::function<std::uint64_t(std::mt19937_64&)> one;
    };
    auto doubleCase = [](DoubleFunction f, std::uint32_t lowField, std::uint32_t highField) {
        return [=](std::mt19937_64& engine) {
            const Double x{sampledDouble(engine, lowField, highField)};
            return resultOrError([&] { return f(x).bits; });
        };
    };
    const Case cases[] = {
        {"powerWhole", [](std::mt19937_64& engine) {
             const Single b = powerBase(engine);
             const Single y = wholeExponent(engine);
             return resultOrError([&] { return std::uint64_t{Numeric::power(b, y).bits}; });
         }},
        {"powerGeneral", [](std::mt19937_64& engine) {
             const Single b = powerBase(engine);
             const Single y = generalExponent(engine);
             return resultOrError([&] { return std::uint64_t{Numeric::power(b, y).bits}; });
         }},
        {"sineDouble", doubleCase(static_cast<DoubleFunction>(Numeric::sine), 1023 - 30, 1023 + 28)},
        {"cosineDouble", doubleCase(static_cast<DoubleFunction>(Numeric::cosine), 1023 - 30, 1023 + 28)},
        {"tangentDouble", doubleCase(static_cast<DoubleFunction>(Numeric::tangent), 1023 - 30, 1023 + 28)},
        {"naturalLogDouble", doubleCase(static_cast<DoubleFunction>(Numeric::naturalLog), 1, 2047)},
        {"exponentialDouble", doubleCase(static_cast<DoubleFunction>(Numeric::exponential), 1023 - 56, 1023 + 10)},
    };
    for (const auto& c : cases) {
        const std::uint64_t hash = chunkedDigest(samples, [&](std::uint64_t chunk, std::uint64_t first, std::uint64_t last) {
            std::mt19937_64 engine(chunk * 0x9E3779B97F4A7C15ull + 0x5EED);
            std::uint64_t h = fnvOffset;
            for (std::uint64_t i = first; i < last; ++i) {
                h = (h ^ c.one(engine)) * fnvPrime;
            }
            return h;
        });
        std::printf("%-18s %016llX (%llu samples)\n", c.name, static_cast<unsigned long long>(hash),
                    static_cast<unsigned long long>(samples));
        std::fflush(stdout);
    }
}

float magnitudeOf(std::uint32_t bits) { return std::bit_cast<float>(bits & 0x7FFF'FFFFu); }
bool normal(std::uint32_t bits) { return (bits & 0x7F80'0000u) != 0; }

}  // namespace

int main(int argc, char** argv) {
    const Runtime::ErrorTrap trap;  // errors become exceptions, counted per function
    std::vector<std::string> wanted(argv + 1, argv + argc);
    if (wanted.size() == 1 && wanted[0] == "digest") {
        printDigests();
        return 0;
    }
    if (wanted.size() >= 2 && wanted[0] == "digest" && wanted[1] == "all") {
        printFullDigests(std::vector<std::string>(wanted.begin() + 2, wanted.end()));
        return 0;
    }
    if (wanted.size() >= 2 && wanted[0] == "digest" && wanted[1] == "sampled") {
        printSampledDigests(wanted.size() >= 3 ? std::stoull(wanted[2]) : 100'000'000ull);
        return 0;
    }
    auto want = [&](const char* name) {
        return wanted.empty() || std::find(wanted.begin(), wanted.end(), name) != wanted.end();
    };
    std::printf("%u threads\n", threadCount());
    printHeader();

    auto upToMillion = [](std::uint32_t bits) { return magnitudeOf(bits) <= 1.0e6f; };
    auto millionToLimit = [](std::uint32_t bits) {
        return magnitudeOf(bits) > 1.0e6f && magnitudeOf(bits) < 0x1p27f;
    };
    auto trigNonTrivial = [](std::uint32_t bits) {
        return magnitudeOf(bits) >= 0x1p-11f && magnitudeOf(bits) <= 1.0e6f;
    };
    auto sinl_ = [](long double x) { return std::sin(x); };
    auto cosl_ = [](long double x) { return std::cos(x); };
    auto tanl_ = [](long double x) { return std::tan(x); };

    if (want("floor")) {
        printRow("floor", sweepSingle(Numeric::floor, [](long double x) { return std::floor(x); },
                                      [](std::uint32_t) { return true; }), false);
    }
    if (want("sine")) {
        printRow("sine |x|<=1e6", sweepSingle(static_cast<Single (*)(Single)>(Numeric::sine), sinl_, upToMillion), false);
        printRow("sine 2^-11<=|x|<=1e6", sweepSingle(static_cast<Single (*)(Single)>(Numeric::sine), sinl_, trigNonTrivial), false);
        printRow("sine 1e6<|x|<2^27", sweepSingle(static_cast<Single (*)(Single)>(Numeric::sine), sinl_, millionToLimit), false);
    }
    if (want("cosine")) {
        printRow("cosine |x|<=1e6", sweepSingle(static_cast<Single (*)(Single)>(Numeric::cosine), cosl_, upToMillion), false);
        printRow("cosine 2^-11<=|x|<=1e6", sweepSingle(static_cast<Single (*)(Single)>(Numeric::cosine), cosl_, trigNonTrivial), false);
        printRow("cosine 1e6<|x|<2^27", sweepSingle(static_cast<Single (*)(Single)>(Numeric::cosine), cosl_, millionToLimit), false);
    }
    if (want("tangent")) {
        printRow("tangent |x|<=1e6", sweepSingle(static_cast<Single (*)(Single)>(Numeric::tangent), tanl_, upToMillion), false);
        printRow("tangent 2^-11<=|x|<=1e6", sweepSingle(static_cast<Single (*)(Single)>(Numeric::tangent), tanl_, trigNonTrivial), false);
    }
    if (want("arctangent")) {
        printRow("arctangent", sweepSingle(Numeric::arctangent, [](long double x) { return std::atan(x); },
                                           [](std::uint32_t) { return true; }), false);
        printRow("arctangent |x|>=2^-11", sweepSingle(Numeric::arctangent, [](long double x) { return std::atan(x); },
                                           [](std::uint32_t bits) { return magnitudeOf(bits) >= 0x1p-11f; }), false);
    }
    if (want("exponential")) {
        auto inRange = [](std::uint32_t bits) {
            const float x = std::bit_cast<float>(bits);
            return !normal(bits) || (x <= 88.722824f && x >= -87.336533f);
        };
        auto exp_ = [](long double x) { return std::exp(x); };
        printRow("exponential", sweepSingle(static_cast<Single (*)(Single)>(Numeric::exponential), exp_, inRange), false);
        printRow("exponential |x|>=2^-25", sweepSingle(static_cast<Single (*)(Single)>(Numeric::exponential), exp_,
                 [&](std::uint32_t bits) { return inRange(bits) && magnitudeOf(bits) >= 0x1p-25f; }), false);
    }
    if (want("log")) {
        printRow("naturalLog", sweepSingle(static_cast<Single (*)(Single)>(Numeric::naturalLog),
                                           [](long double x) { return std::log(x); },
                                           [](std::uint32_t bits) { return normal(bits) && (bits >> 31) == 0; }), false);
    }
    if (want("power")) {
        printRow("power general (10^8 pairs)", samplePower(100'000'000), true);
    }
    const std::uint64_t doubleSamples = 10'000'000;
    if (want("sineDouble")) {
        printRow("sine Double 2^-26..2^27", sampleDouble(static_cast<Double (*)(Double)>(Numeric::sine), sinl_,
                                                  1023 - 26, 1023 + 27, true, doubleSamples), true);
        printRow("sine Double |x|<8", sampleDouble(static_cast<Double (*)(Double)>(Numeric::sine), sinl_,
                                                  1023 - 26, 1023 + 3, true, doubleSamples), true);
    }
    if (want("cosineDouble")) {
        printRow("cosine Double 2^-26..2^27", sampleDouble(static_cast<Double (*)(Double)>(Numeric::cosine), cosl_,
                                                    1023 - 26, 1023 + 27, true, doubleSamples), true);
    }
    if (want("logDouble")) {
        printRow("naturalLog Double", sampleDouble(static_cast<Double (*)(Double)>(Numeric::naturalLog),
                                                   [](long double x) { return std::log(x); }, 1, 2047, false,
                                                   doubleSamples), true);
        printRow("naturalLog Double [0.5,2)", sampleDouble(static_cast<Double (*)(Double)>(Numeric::naturalLog),
                                                   [](long double x) { return std::log(x); }, 1022, 1024, false,
                                                   doubleSamples), true);
    }
    if (want("exponentialDouble")) {
        printRow("exponential Double", sampleDouble(static_cast<Double (*)(Double)>(Numeric::exponential),
                                                    [](long double x) { return std::exp(x); }, 1023 - 54, 1023 + 9,
                                                    true, doubleSamples), true);
    }
    return 0;
}
