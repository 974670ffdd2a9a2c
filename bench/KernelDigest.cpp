// The words of the state, in the order the frozen digests of the tests were taken in.
#include "bench/KernelDigest.h"

#include <initializer_list>

#include "bench/ProgramState.h"
#include "numeric/Random.h"

namespace KernelDigest {

void addState(Fnv1a& digest) {
    for (const Observed<Single>* v : {&ProgramState::scratchX, &ProgramState::workY,
                                      &ProgramState::scratchZ, &ProgramState::fillIndex}) {
        digest.add(v->get().bits);
    }
    digest.add(Numeric::currentRandomState().value);
    digest.add(ProgramState::fillArray.segment);
}

std::uint64_t ofState() {
    Fnv1a digest;
    addState(digest);
    return digest.value();
}

}  // namespace KernelDigest
