// Storage of the program-wide variables.
#include "bench/ProgramState.h"

#include <array>
#include <initializer_list>

#include "numeric/Random.h"
#include "runtime/DynamicArray.h"
#include "runtime/FarHeap.h"

namespace ProgramState {

// Defines the state that driver and kernel share; enterStartingState builds on clearVariables,
// then resets the generator and dimensions the array.
Observed<Single> startTime;
Observed<Single> passIndex;
Observed<Single> stepIndex;
Observed<Single> elapsedSeconds;
Observed<Single> scratchX;
Observed<Single> workY;
Observed<Single> scratchZ;
Observed<Single> fillIndex;
ArrayDescriptor fillArray;

void clearVariables() {
    for (Observed<Single>* v : {&startTime, &passIndex, &stepIndex, &elapsedSeconds, &scratchX,
                                &workY, &scratchZ, &fillIndex}) {
        v->set(Single{0});
    }
    // Reset together with the heap, so no descriptor outlives the block it described.
    fillArray = ArrayDescriptor{};
    FarHeap::initialise();
}

void enterStartingState() {
    clearVariables();
    Numeric::resetRandom();
    const std::array<ArrayBounds, 1> bounds{ArrayBounds{1, 1000}};
    // Must follow the clearing: the state digest includes the block's paragraph, so each run has
    // to allocate from an empty heap.
    DynamicArray::dimension(fillArray, ArrayKind::far, 1, 4, bounds);
}

}  // namespace ProgramState
