// The unit-test process: standard output and standard error kept in strings, the exit thrown.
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

void FakeProcess::exit(int status) {
    ++exits;
    if (log_ != nullptr) {
        log_->push_back("exit " + std::to_string(status));
    }
    throw ProcessExit{status};
}

}  // namespace TestSupport
