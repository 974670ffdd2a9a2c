// Storage of the program-wide variables.
#include "bench/ProgramState.h"

#include <initializer_list>

#include "runtime/FarHeap.h"

namespace Program {

Observed<Single> startTime;
Observed<Single> passIndex;
Observed<Single> stepIndex;
Observed<Single> elapsedSeconds;
Observed<Single> scratchX;
Observed<Single> workY;
Observed<Single> scratchZ;
Observed<Single> fillIndex;
ArrayDescriptor fillArray;

void reset() {
    for (Observed<Single>* v : {&startTime, &passIndex, &stepIndex, &elapsedSeconds, &scratchX,
                                &workY, &scratchZ, &fillIndex}) {
        v->set(Single{0});
    }
    fillArray = ArrayDescriptor{};
    FarHeap::initialise();
}

}  // namespace Program
