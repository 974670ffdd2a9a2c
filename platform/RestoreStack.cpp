// A fixed array of undo steps with a run-once mark each; no allocation, so the signal path can walk
// it safely.
#include "platform/RestoreStack.h"

#include <atomic>
#include <cstdlib>

namespace Platform::RestoreStack {

namespace {

constexpr int capacity = 16;

struct Entry {
    Step step;
    std::atomic<bool> done{false};
};

Entry entries[capacity];
std::atomic<int> count{0};
bool exitHookArranged = false;

void runAtExit() { runAll(); }

// Claims an entry for running; false when someone (the main flow or a handler) already did.
bool claim(Entry& entry) { return !entry.done.exchange(true); }

}  // namespace

void push(const Step& step) {
    if (!exitHookArranged) {
        exitHookArranged = true;
        std::atexit(runAtExit);
    }
    const int index = count.load();
    if (index >= capacity) {
        if (step.undo != nullptr) {
            step.undo();
        }
        return;
    }
    entries[index].step = step;
    entries[index].done.store(false);
    count.store(index + 1);
}

void runAll() {
    for (int i = count.load() - 1; i >= 0; --i) {
        if (claim(entries[i]) && entries[i].step.undo != nullptr) {
            entries[i].step.undo();
        }
    }
    // Every step is spent: the next set-up (a test, a second start) begins an empty stack.
    count.store(0);
}

void runAllFromSignal() {
    for (int i = count.load() - 1; i >= 0; --i) {
        if (claim(entries[i]) && entries[i].step.signalUndo != nullptr) {
            entries[i].step.signalUndo();
        }
    }
}

void releaseFromSignal() {
    for (int i = count.load() - 1; i >= 0; --i) {
        if (!entries[i].done.load() && entries[i].step.signalUndo != nullptr) {
            entries[i].step.signalUndo();
        }
    }
}

void retakeFromSignal() {
    const int n = count.load();
    for (int i = 0; i < n; ++i) {
        if (!entries[i].done.load() && entries[i].step.signalRedo != nullptr) {
            entries[i].step.signalRedo();
        }
    }
}

}  // namespace Platform::RestoreStack
