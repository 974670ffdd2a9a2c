// Storage of the operation census counters.
#include "runtime/Census.h"

namespace Census {

Counts& counters() {
    static Counts counts{};
    return counts;
}

}  // namespace Census
