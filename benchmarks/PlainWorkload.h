// The plain rendition of the workload: the same 14 statements and the same driver loops on the
// host's float and double with the C maths library, written as a performance-minded C++ programmer
// writes them. kernel_bench sets the strict kernel against it and plain_fullrun runs it whole.
//
// How it is kept honest, so that it is the fastest plain code for the same work:
// - values live in locals, in registers; a statement's result feeds the next one from its register;
// - every assignment to a program variable is stored to it (store() below: the store cannot be
//   dropped or merged, and nothing reads it back);
// - constants enter each step through an empty asm that claims to change them (fresh() below): no
//   instruction, no load on a chain, but the compiler can neither fold the constant expressions
//   (ln 1024, ln and sine of piApprox) nor hoist them out of the loop of steps;
// - it is built with -fno-math-errno (benchmarks/CMakeLists.txt), so lrintf and floorf are
//   instructions and the libm calls are pure;
// - nothing is volatile, and nothing inside a chain passes through DoNotOptimize.
// Every operation still runs in every step: the math calls, the 1000 stores of the fill loop and
// the three releases and zeroed allocations.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "numeric/HostValues.h"

namespace Plain {

inline float fresh(float value) { return Numeric::Host::opaque(value); }
inline double fresh(double value) { return Numeric::Host::opaque(value); }

template <typename T>
inline void store(T& variable, T value) {
    variable = value;
    asm volatile("" : : "m"(variable));
}

// The program variables, and the array's storage.
inline float passIndex = 0.0f;
inline float stepIndex = 0.0f;
inline float scratchX = 0.0f;
inline float workY = 0.0f;
inline float scratchZ = 0.0f;
inline float fillIndex = 0.0f;
inline float* fillArray = nullptr;
inline std::uint32_t generator = 0x050000;

// The same 24-bit generator as the program's, scaled to [0, 1).
inline float random(float x) {
    if (x > 0.0f) {
        generator = (generator * 0xFD43FDu + 0xC39EC3u) & 0xFF'FFFFu;
    }
    return static_cast<float>(generator) / 16777216.0f;
}

// Fresh zeroed storage for the array, the old storage released.
inline void redimension(std::size_t elements) {
    std::free(fillArray);
    fillArray = static_cast<float*>(std::calloc(elements, sizeof(float)));
    if (fillArray == nullptr) {
        std::abort();
    }
}

// Statement 12: a float counter from 1 to the limit, each element stored through the rounded index.
inline void fill(float one, float limit, float value) {
    float counter = one;
    while (!(counter > limit)) {
        fillArray[std::lrint(counter) - 1] = value;
        counter += one;
    }
    store(fillIndex, counter);
}

inline void start() {
    generator = 0x050000;
    redimension(1000);
}

inline void step() {
    const float one = fresh(1.0f);
    const float two = fresh(2.0f);
    const float ten = fresh(10.0f);
    const float ln1024Argument = fresh(1024.0f);
    const float fillLimit = fresh(1000.0f);
    const float fillValue = fresh(8.983183f);
    const double piApprox = fresh(3.1415926);
    const double resetBound = fresh(1000000.0);

    const float s = stepIndex;
    store(scratchX, static_cast<float>(std::log(piApprox) + static_cast<double>(s - s)));
    float y = std::sin(std::cos(std::tan(std::atan(passIndex))));
    store(workY, y);
    store(scratchZ, std::floor(y) + std::floor(y + two));
    const float r = random(ten);
    y = static_cast<float>(static_cast<double>(r * y) - std::sin(piApprox));
    store(workY, y);
    store(scratchZ, std::floor(std::log(ln1024Argument)));
    store(scratchZ, std::log(y + two));
    if (static_cast<double>(y) > resetBound) {
        y = one;
        store(workY, y);
    }
    if (!(y > ten)) {
        y = one;
        store(workY, y);
    }
    y = (y + y) / ((y - y) + y);
    store(workY, y);
    y = std::pow(y, two);
    store(workY, y);
    redimension(1000);
    fill(one, fillLimit, fillValue);
    redimension(300);
    redimension(10);
}

// The 1000 passes of 300 steps; progress(value) is called at the start of every pass with the
// percentage the progress line shows.
template <typename Progress>
inline void timedPhase(Progress progress) {
    const float one = fresh(1.0f);
    const float two = fresh(2.0f);
    const float five = fresh(5.0f);
    const float passCount = fresh(1000.0f);
    const float stepsPerPass = fresh(300.0f);
    for (float pass = one; !(pass > passCount); pass += one) {
        store(passIndex, pass);
        progress(std::floor(pass / two) / five);
        for (float s = one; !(s > stepsPerPass); s += one) {
            store(stepIndex, s);
            step();
        }
    }
}

}  // namespace Plain
