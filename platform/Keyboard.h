// The keyboard as the run-time needs it: key presses observed without being consumed (the final
// wait), and one key read without echo (the error prompt).
#pragma once

#include <cstddef>

namespace Platform {

class Keyboard {
public:
    virtual ~Keyboard() = default;

    // False when the process has no controlling terminal: no key can ever arrive.
    virtual bool present() = 0;
    // Bytes waiting in the input queue, without taking any of them.
    virtual std::size_t pendingBytes() = 0;
    // Waits until the queue holds more than `baseline` bytes or `timeoutMilliseconds` have passed
    // (negative: no limit). Returns true when input arrived. Consumes nothing. May return false
    // early when the caller has something to look after: a window change or a continue to redraw,
    // a queue that another reader shrank below the baseline, a terminal that hung up.
    virtual bool waitForMoreThan(std::size_t baseline, int timeoutMilliseconds) = 0;
    // The count a wait measures the next key against. When the input queue is full, so that no
    // further key could enter it, its oldest bytes are dropped until everything typed so far has
    // entered with room to spare; the newest typed-ahead bytes stay for the shell. Returns the
    // bytes pending afterwards.
    virtual std::size_t makeRoomForKey() { return pendingBytes(); }
    // Drops every pending keystroke.
    virtual void discardPending() = 0;
    // Waits for one keystroke and takes it, without echo.
    virtual void readKey() = 0;
};

}  // namespace Platform
