// A digest of the workload's state: what a step leaves behind in the program variables, the
// generator and the array. Every build on every host computes the same digests for the same work,
// so two runs, or two machines, show by their digests that they did identical work.
#pragma once

#include <cstdint>

namespace KernelDigest {

// FNV-1a in 64 bits over 32-bit words, each taken low byte first.
class Fnv1a {
public:
    void add(std::uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            value_ ^= (word >> (8 * i)) & 0xFFu;
            value_ *= 0x100000001B3ull;
        }
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// Adds the state as it stands: scratchX, workY, scratchZ and fillIndex, the generator's state, and
// the paragraph of fillArray's block (where the heap placed it).
void addState(Fnv1a& digest);

// The digest of the state as it stands alone (after a run, say).
std::uint64_t ofState();

}  // namespace KernelDigest
