// Wheel deltas summed into whole notches. A classic wheel sends one notch per event; touchpads
// and high-resolution wheels send fractions of a notch, many per gesture, that only together
// make a step. The sum starts again for another target, or after a pause in the wheel.
#pragma once

#include <cstdint>

namespace mirrafex {

class WheelAccumulator {
public:
    static constexpr int64_t kPauseNanoseconds = 500000000;

    // Adds `delta` (notches, fractions allowed) for `target` at `now` (ns of a monotonic clock)
    // and takes the whole notches out of the sum; the rest waits for the next event.
    int addNotches(int target, double delta, int64_t now);
    void reset() { target_ = kNoTarget; }

private:
    static constexpr int kNoTarget = -1;
    int target_ = kNoTarget;
    double sum_ = 0.0;
    int64_t last_ = 0;
};

} // namespace mirrafex
