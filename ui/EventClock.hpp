// The time of the input event being handled, as a continuous nanosecond count. Window systems
// stamp events with a monotonic millisecond clock that wraps after 2^32 ms; the stamps are
// joined into one timeline here. A double click is then measured between the person's presses,
// even when a slow repaint delays the handling of the second one.
#pragma once

#include <cstdint>

namespace mirrafex {

class EventClock {
public:
    // The stamp of the next event; 0 means the window system gives none.
    void stamp(uint32_t milliseconds);
    bool hasTime() const { return started_; }
    int64_t nanoseconds() const { return elapsedMilliseconds_ * 1000000; }

private:
    bool started_ = false;
    uint32_t last_ = 0;
    int64_t elapsedMilliseconds_ = 0;
};

} // namespace mirrafex
