#include "ui/WheelAccumulator.hpp"

#include <cmath>

namespace mirrafex {
namespace {

// Fractions that should add up to a notch (three thirds) may fall short of it by rounding.
constexpr double kNotchTolerance = 1e-6;
// More than any knob's whole travel in steps; keeps the count an int whatever a window sends.
constexpr double kMostNotches = 10000.0;

} // namespace

int WheelAccumulator::addNotches(int target, double delta, int64_t now)
{
    if (!std::isfinite(delta))
        return 0;
    if (target != target_ || now - last_ > kPauseNanoseconds)
        sum_ = 0.0;
    target_ = target;
    last_ = now;
    sum_ += delta;
    const double notches = std::trunc(sum_ + std::copysign(kNotchTolerance, sum_));
    sum_ -= notches;
    return static_cast<int>(std::fmax(-kMostNotches, std::fmin(kMostNotches, notches)));
}

} // namespace mirrafex
