/*
 * Derives a knob's drawing sizes from its track radius by scaling against a 52-unit reference,
 * with floors so the smallest knobs keep visible lines. The constructor works out the sizes once.
 * The static angle and arc functions map control values to radians and need no instance.
 */
#include "ui/KnobGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace mirrafex {
namespace {

constexpr float kReferenceRadius = 52.0f;
constexpr float kArcThreshold = 0.002f;

} // namespace

// Example: a track radius of 26 gives ratio 0.5, so line scale 0.6 (its floor), line width
// max(2.6, 2.5) = 2.6, a small knob, and an inner radius 3.5 inside the cap.
KnobGeometry::KnobGeometry(float trackRadius, float capRadius)
    : ratio_(trackRadius / kReferenceRadius)
    , lineScale_(std::max(0.6f, ratio_))
    , lineWidth_(std::max(2.6f, 5.0f * ratio_))
    , small_(ratio_ < 0.8f)
    , innerRadius_(capRadius - std::max(2.4f, 7.0f * ratio_))
{
}

float KnobGeometry::glowWidth() const
{
    return 6.0f * std::max(0.5f, ratio_) + lineWidth_;
}

float KnobGeometry::pointerOuterRadius() const
{
    return innerRadius_ - std::max(1.4f, 3.0f * ratio_);
}

float KnobGeometry::pointerInnerRadius() const
{
    // Small knobs start the pointer at a fraction of the inner radius, while larger ones start it
    // a fixed 15 units inside it.
    return small_ ? 0.35f * innerRadius_ : innerRadius_ - 15.0f;
}

float KnobGeometry::pointerAngle(float v, bool bipolar)
{
    // Bipolar values turn from the top by up to 0.75 pi either way, so -1 and +1 land on the sweep
    // ends. Unipolar values cover 1.5 pi from the sweep start, so v = 0.5 gives 0.75 pi + 0.75 pi
    // = kTop.
    return bipolar ? kTop + v * 0.75f * 3.14159265f : kSweepStart + v * 1.5f * 3.14159265f;
}

ArcSpan KnobGeometry::valueArc(float v, bool bipolar, bool enabled)
{
    ArcSpan span;
    const float angle = pointerAngle(v, bipolar);
    if (!enabled)
        return span;
    if (!bipolar) {
        span.visible = v > kArcThreshold;
        span.from = kSweepStart;
        span.to = angle;
        return span;
    }
    // A bipolar arc always runs from the smaller angle to the larger. For v = -0.5 the angle is
    // 1.125 pi, so the arc spans 1.125 pi up to the top.
    span.visible = std::fabs(v) > kArcThreshold;
    span.from = v >= 0.0f ? kTop : angle;
    span.to = v >= 0.0f ? angle : kTop;
    return span;
}

} // namespace mirrafex
