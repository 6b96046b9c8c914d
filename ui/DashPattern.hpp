// Dashes of an unlinked link line: 4 units drawn every 10 units along the segment.
#pragma once

#include <algorithm>
#include <cmath>

namespace mirrafex {

// Calls dash(x0, y0, x1, y1) for each dash; a segment shorter than one unit has none.
template <typename DashFn> void forEachDash(float x1, float y1, float x2, float y2, DashFn&& dash)
{
    constexpr float kPeriod = 10.0f;
    constexpr float kDashLength = 4.0f;
    const float length = std::hypot(x2 - x1, y2 - y1);
    if (length < 1.0f)
        return;
    const float ux = (x2 - x1) / length;
    const float uy = (y2 - y1) / length;
    for (float t = 0.0f; t < length; t += kPeriod) {
        const float end = std::min(t + kDashLength, length);
        dash(x1 + ux * t, y1 + uy * t, x1 + ux * end, y1 + uy * end);
    }
}

} // namespace mirrafex
