#include "ui/EventClock.hpp"

namespace mirrafex {
namespace {

// A stamp more than half the range behind the last one is an older event, not a wrap.
constexpr uint32_t kLargestStep = 0x7fffffffu;

} // namespace

void EventClock::stamp(uint32_t milliseconds)
{
    if (milliseconds == 0)
        return;
    if (!started_) {
        started_ = true;
        last_ = milliseconds;
        elapsedMilliseconds_ = milliseconds;
        return;
    }
    const uint32_t step = milliseconds - last_; // modulo 2^32, so a wrap is a small step
    if (step > kLargestStep)
        return;
    elapsedMilliseconds_ += step;
    last_ = milliseconds;
}

} // namespace mirrafex
