// Exhaustive accuracy sweep of the Single math functions, and sampled checks of the Double forms and
// of power's general path. Every Single input of a function's domain is evaluated on all cores and
// compared with the host's long double function rounded once to Single under the model's rules
// (a result below the normal range is +0). The distance is counted in units in the last place
// between the result and that correctly rounded value.
//
//   velkra_sweep            every function
//   velkra_sweep sine log   only the named ones (floor sine cosine tangent arctangent exponential
//                           log power sineDouble logDouble cosineDouble exponentialDouble)
//   velkra_sweep digest [stride]
//                           a hash of every function's results on every 4099th input (or every
//                           stride-th), to compare builds (compilers, optimisation levels, hosts)
//                           bit for bit
//   velkra_sweep digest all a hash of each one-argument Single function's results (and raised
//                           errors) over every one of the 2^32 Single patterns, to prove that a
//                           change to a function keeps every result bit
//   velkra_sweep digest sampled [count]
//                           hashes of power (whole and general exponents) and of the Double
//                           functions over `count` seeded random inputs each (default 10^8)
#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "errors/RaiseTesting.h"
#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "numeric/testing/MathDigests.h"
#include "numeric/testing/Ulps.h"

namespace {

namespace Fields = Numeric::Fields;
namespace MathDigests = TestSupport::MathDigests;
using MathDigests::randomDouble;
using Numeric::fieldOfPower;
using Numeric::Format;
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
    std::printf("%-26s %12s %9s %10s %10s %9s %9s %s\n", "function", "inputs", "max ulp",
                "correct %", "off by 1", "by 2", "more", "worst input");
}

void printRow(const std::string& name, const Tally& t, bool doubleInput) {
    const double share =
        t.checked == 0 ? 0.0
                       : 100.0 * static_cast<double>(t.exact) / static_cast<double>(t.checked);
    if (doubleInput) {
        std::printf("%-26s %12llu %9lld %10.4f %10llu %9llu %9llu %016llX\n", name.c_str(),
                    static_cast<unsigned long long>(t.checked), static_cast<long long>(t.worst),
                    share, static_cast<unsigned long long>(t.off1),
                    static_cast<unsigned long long>(t.off2),
                    static_cast<unsigned long long>(t.offMore),
                    static_cast<unsigned long long>(t.worstInput));
    } else {
        std::printf("%-26s %12llu %9lld %10.4f %10llu %9llu %9llu %08llX\n", name.c_str(),
                    static_cast<unsigned long long>(t.checked), static_cast<long long>(t.worst),
                    share, static_cast<unsigned long long>(t.off1),
                    static_cast<unsigned long long>(t.off2),
                    static_cast<unsigned long long>(t.offMore),
                    static_cast<unsigned long long>(t.worstInput));
    }
    if (t.errors != 0) {
        std::printf("%-26s %llu inputs raised an error\n", "",
                    static_cast<unsigned long long>(t.errors));
    }
    std::fflush(stdout);
}

unsigned threadCount() { return std::max(1u, std::thread::hardware_concurrency()); }

// Runs work(first, last, tally) over [0, count) in chunks on every core.
Tally parallel(std::uint64_t count,
               const std::function<void(std::uint64_t, std::uint64_t, Tally&)>& work) {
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
Tally sweepSingle(const std::function<Single(Single)>& model,
                  const std::function<long double(long double)>& exact,
                  const std::function<bool(std::uint32_t)>& inDomain) {
    return parallel(1ull << 32, [&](std::uint64_t first, std::uint64_t last, Tally& tally) {
        for (std::uint64_t i = first; i < last; ++i) {
            const auto bits = static_cast<std::uint32_t>(i);
            if (Fields::isSpecial(Single{bits}) || !inDomain(bits)) {
                continue;
            }
            const float x = Fields::isZero(Single{bits}) ? 0.0f : std::bit_cast<float>(bits);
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

Tally sampleDouble(const std::function<Double(Double)>& model,
                   const std::function<long double(long double)>& exact, std::uint32_t lowField,
                   std::uint32_t highField, bool allowNegative, std::uint64_t samples) {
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
            const std::uint64_t expected =
                roundedDouble(exact(static_cast<long double>(std::bit_cast<double>(bits))));
            tally.record(std::llabs(orderOf(result) - orderOf(expected)), bits);
        }
    });
}

// Power's general path on random pairs: positive bases of every exponent field but the largest,
// exponents non-whole (or whole beyond 8) with magnitudes that keep most results in range.
Tally samplePower(std::uint64_t samples) {
    return parallel(samples, [&](std::uint64_t first, std::uint64_t last, Tally& tally) {
        std::mt19937_64 engine(first * 0x9E3779B97F4A7C15ull + 7);
        std::uniform_real_distribution<double> logMagnitude(-20.0, 10.0);
        for (std::uint64_t i = first; i < last; ++i) {
            const auto field = static_cast<std::uint32_t>(
                engine() % (Format<Single>::largestField - 1) + 1);  // one draw per statement
            const auto fraction =
                static_cast<std::uint32_t>(engine() & Numeric::fractionMask<Single>);
            const std::uint32_t b = Fields::pack<Single>(false, field, fraction).bits;
            float y = static_cast<float>(std::exp2(logMagnitude(engine)));
            if ((engine() & 1u) != 0) {
                y = -y;
            }
            const std::uint32_t ybits = std::bit_cast<std::uint32_t>(y);
            const float fy = std::bit_cast<float>(ybits);
            if (fy == std::trunc(fy) && std::fabs(fy) <= 8.0f) {
                continue;
            }
            const long double exactValue = std::pow(
                static_cast<long double>(std::bit_cast<float>(b)), static_cast<long double>(fy));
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

// FNV-1a over the result patterns (and raised errors) of every stride-th Single pattern, the
// functions shared out over the threads.
void printDigests(std::uint64_t stride) {
    const auto cases = MathDigests::patternCases();
    std::vector<std::uint64_t> digests(cases.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < std::min<std::size_t>(threadCount(), cases.size()); ++i) {
        threads.emplace_back([&] {
            for (std::size_t c = next++; c < cases.size(); c = next++) {
                digests[c] = MathDigests::patternDigest(cases[c], stride);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (std::size_t c = 0; c < cases.size(); ++c) {
        std::printf("%-18s %016llX\n", cases[c].name, static_cast<unsigned long long>(digests[c]));
    }
}

// ---- full digests ----
// Inputs are split into chunks of 2^20; each chunk's FNV-1a hash lands in its own slot, and the slots
// are hashed in chunk order, so the result does not depend on the number of threads.

using MathDigests::fnvOffset;
using MathDigests::fnvPrime;
using MathDigests::resultOrError;
constexpr std::uint64_t digestChunk = MathDigests::sampleChunk;

// hashChunk(chunkIndex, first, last) gives the hash of inputs [first, last).
std::uint64_t chunkedDigest(
    std::uint64_t count,
    const std::function<std::uint64_t(std::uint64_t, std::uint64_t, std::uint64_t)>& hashChunk) {
    const std::uint64_t chunks = (count + digestChunk - 1) / digestChunk;
    std::vector<std::uint64_t> slots(static_cast<std::size_t>(chunks));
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
                slots[static_cast<std::size_t>(c)] =
                    hashChunk(c, first, std::min(count, first + digestChunk));
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    return MathDigests::combinedChunks(slots);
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
        const std::uint64_t hash = chunkedDigest(
            1ull << 32, [f = f](std::uint64_t, std::uint64_t first, std::uint64_t last) {
                std::uint64_t h = fnvOffset;
                for (std::uint64_t i = first; i < last; ++i) {
                    const Single x{static_cast<std::uint32_t>(i)};
                    h = (h ^ resultOrError([&] { return std::uint64_t{f(x).bits}; })) * fnvPrime;
                }
                return h;
            });
        std::printf("%-18s %016llX (all 2^32 patterns)\n", name,
                    static_cast<unsigned long long>(hash));
        std::fflush(stdout);
    }
}

void printSampledDigests(std::uint64_t samples) {
    for (const auto& c : MathDigests::sampledCases()) {
        const std::uint64_t hash = chunkedDigest(
            samples, [&](std::uint64_t chunk, std::uint64_t first, std::uint64_t last) {
                return MathDigests::sampledChunkHash(c, chunk, first, last);
            });
        std::printf("%-18s %016llX (%llu samples)\n", c.name, static_cast<unsigned long long>(hash),
                    static_cast<unsigned long long>(samples));
        std::fflush(stdout);
    }
}

// ---- the sweep rows ----

float magnitudeOf(std::uint32_t bits) {
    return std::bit_cast<float>(Fields::absolute(Single{bits}).bits);
}
bool normal(std::uint32_t bits) { return !Fields::isZero(Single{bits}); }

bool everyInput(std::uint32_t) { return true; }
bool upToMillion(std::uint32_t bits) { return magnitudeOf(bits) <= 1.0e6f; }
bool millionToLimit(std::uint32_t bits) {
    return magnitudeOf(bits) > 1.0e6f && magnitudeOf(bits) < 0x1p27f;
}
bool trigNonTrivial(std::uint32_t bits) {
    return magnitudeOf(bits) >= 0x1p-11f && magnitudeOf(bits) <= 1.0e6f;
}
bool atLeastTwoToMinus11(std::uint32_t bits) { return magnitudeOf(bits) >= 0x1p-11f; }
bool exponentialInRange(std::uint32_t bits) {
    const float x = std::bit_cast<float>(bits);
    return !normal(bits) || (x <= 88.722824f && x >= -87.336533f);
}
bool exponentialInRangeBeyondTwoToMinus25(std::uint32_t bits) {
    return exponentialInRange(bits) && magnitudeOf(bits) >= 0x1p-25f;
}
bool positiveNormal(std::uint32_t bits) { return normal(bits) && !Fields::sign(Single{bits}); }

long double exactFloor(long double x) { return std::floor(x); }
long double exactSine(long double x) { return std::sin(x); }
long double exactCosine(long double x) { return std::cos(x); }
long double exactTangent(long double x) { return std::tan(x); }
long double exactArctangent(long double x) { return std::atan(x); }
long double exactExponential(long double x) { return std::exp(x); }
long double exactLog(long double x) { return std::log(x); }

// A row of the exhaustive sweep: every Single input of a domain through a function. `selector` is
// the name that picks the row on the command line.
struct SingleSweep {
    const char* selector;
    const char* label;
    Single (*model)(Single);
    long double (*exact)(long double);
    bool (*inDomain)(std::uint32_t);
};

constexpr SingleSweep singleSweeps[] = {
    {"floor", "floor", Numeric::floor, exactFloor, everyInput},
    {"sine", "sine |x|<=1e6", Numeric::sine, exactSine, upToMillion},
    {"sine", "sine 2^-11<=|x|<=1e6", Numeric::sine, exactSine, trigNonTrivial},
    {"sine", "sine 1e6<|x|<2^27", Numeric::sine, exactSine, millionToLimit},
    {"cosine", "cosine |x|<=1e6", Numeric::cosine, exactCosine, upToMillion},
    {"cosine", "cosine 2^-11<=|x|<=1e6", Numeric::cosine, exactCosine, trigNonTrivial},
    {"cosine", "cosine 1e6<|x|<2^27", Numeric::cosine, exactCosine, millionToLimit},
    {"tangent", "tangent |x|<=1e6", Numeric::tangent, exactTangent, upToMillion},
    {"tangent", "tangent 2^-11<=|x|<=1e6", Numeric::tangent, exactTangent, trigNonTrivial},
    {"arctangent", "arctangent", Numeric::arctangent, exactArctangent, everyInput},
    {"arctangent", "arctangent |x|>=2^-11", Numeric::arctangent, exactArctangent,
     atLeastTwoToMinus11},
    {"exponential", "exponential", Numeric::exponential, exactExponential, exponentialInRange},
    {"exponential", "exponential |x|>=2^-25", Numeric::exponential, exactExponential,
     exponentialInRangeBeyondTwoToMinus25},
    {"log", "naturalLog", Numeric::naturalLog, exactLog, positiveNormal},
};

// A row of the sampled Double checks: random patterns with exponent fields in [lowField,
// highField).
struct DoubleSample {
    const char* selector;
    const char* label;
    Double (*model)(Double);
    long double (*exact)(long double);
    std::uint32_t lowField;
    std::uint32_t highField;
    bool allowNegative;
};

constexpr DoubleSample doubleSamples[] = {
    {"sineDouble", "sine Double 2^-26..2^27", Numeric::sine, exactSine, fieldOfPower<Double>(-26),
     fieldOfPower<Double>(27), true},
    {"sineDouble", "sine Double |x|<8", Numeric::sine, exactSine, fieldOfPower<Double>(-26),
     fieldOfPower<Double>(3), true},
    {"cosineDouble", "cosine Double 2^-26..2^27", Numeric::cosine, exactCosine,
     fieldOfPower<Double>(-26), fieldOfPower<Double>(27), true},
    {"logDouble", "naturalLog Double", Numeric::naturalLog, exactLog, 1, Format<Double>::allOnes,
     false},
    {"logDouble", "naturalLog Double [0.5,2)", Numeric::naturalLog, exactLog,
     fieldOfPower<Double>(-1), fieldOfPower<Double>(1), false},
    {"exponentialDouble", "exponential Double", Numeric::exponential, exactExponential,
     fieldOfPower<Double>(-54), fieldOfPower<Double>(9), true},
};

constexpr std::uint64_t powerPairs = 100'000'000;
constexpr std::uint64_t doubleSampleCount = 10'000'000;

// ---- the steps of a run ----

// The digest forms of the command line. Gives the exit status, or nothing when the words are not a
// digest form: then they name the functions to sweep.
std::optional<int> runDigest(const std::vector<std::string>& words) {
    if (words.size() == 1 && words[0] == "digest") {
        printDigests(MathDigests::patternStride);
        return 0;
    }
    if (words.size() == 2 && words[0] == "digest" && !words[1].empty() &&
        std::isdigit(static_cast<unsigned char>(words[1][0])) != 0) {
        const std::uint64_t stride = std::stoull(words[1]);
        if (stride == 0) {
            std::fprintf(stderr, "velkra_sweep: the stride must be 1 or more\n");
            return 2;
        }
        printDigests(stride);
        return 0;
    }
    if (words.size() >= 2 && words[0] == "digest" && words[1] == "all") {
        printFullDigests(std::vector<std::string>(words.begin() + 2, words.end()));
        return 0;
    }
    if (words.size() >= 2 && words[0] == "digest" && words[1] == "sampled") {
        printSampledDigests(words.size() >= 3 ? std::stoull(words[2]) : 100'000'000ull);
        return 0;
    }
    return std::nullopt;
}

// The sweep rows of the functions named in `wanted` (every one when it is empty), in table order:
// the Single functions, power's general path, then the Double forms.
void runSweeps(const std::vector<std::string>& wanted) {
    const auto want = [&](const char* name) {
        return wanted.empty() || std::find(wanted.begin(), wanted.end(), name) != wanted.end();
    };
    std::printf("%u threads\n", threadCount());
    printHeader();
    for (const SingleSweep& row : singleSweeps) {
        if (want(row.selector)) {
            printRow(row.label, sweepSingle(row.model, row.exact, row.inDomain), false);
        }
    }
    if (want("power")) {
        printRow("power general (10^8 pairs)", samplePower(powerPairs), true);
    }
    for (const DoubleSample& row : doubleSamples) {
        if (want(row.selector)) {
            printRow(row.label,
                     sampleDouble(row.model, row.exact, row.lowField, row.highField,
                                  row.allowNegative, doubleSampleCount),
                     true);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Runtime::ErrorTrap trap;  // errors become exceptions, counted per function
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (const std::optional<int> status = runDigest(words)) {
        return *status;
    }
    runSweeps(words);
    return 0;
}
