// One-pole smoothing of a control over a sub-block, with no per-sample work once the control has
// settled. A step that leaves the value unchanged has reached the step's fixed point: every later
// step toward the same target leaves it unchanged too, so stopping there gives exactly the values
// that stepping every sample would.
#pragma once

#include <algorithm>

namespace mirrafex {

inline float smoothingStep(float value, float target, float coef)
{
    return value + (target - value) * coef;
}

inline bool isSettled(float value, float target, float coef)
{
    return smoothingStep(value, target, coef) == value;
}

// The value after n steps.
inline float advanceSmoothed(float value, float target, float coef, int n)
{
    for (int i = 0; i < n; ++i) {
        const float next = smoothingStep(value, target, coef);
        if (next == value)
            break;
        value = next;
    }
    return value;
}

// ramp[i] = the value after i + 1 steps, for i < n; returns the last.
inline float fillSmoothedRamp(float value, float target, float coef, float* ramp, int n)
{
    int i = 0;
    for (; i < n; ++i) {
        const float next = smoothingStep(value, target, coef);
        if (next == value)
            break;
        value = next;
        ramp[i] = value;
    }
    std::fill(ramp + i, ramp + n, value);
    return value;
}

} // namespace mirrafex
