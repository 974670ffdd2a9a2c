// The unit-test process: standard output kept in a string.
#include "support/FakeProcess.h"

namespace TestSupport {

bool FakeProcess::writeOutput(const char* bytes, std::size_t count) {
    ++writes;
    if (failWrite) {
        return false;
    }
    output.append(bytes, count);
    return true;
}

bool FakeProcess::flushOutput() {
    ++flushes;
    if (failFlush) {
        return false;
    }
    flushedLength = output.size();
    return true;
}

void FakeProcess::exit(int status) { throw FakeExit{status}; }

}  // namespace TestSupport
