// Sizes and angles of a knob drawing, derived from its track radius so that the three knob
// sizes of the panels share one look. Angles in radians, 0 pointing right, clockwise on screen.
#pragma once

namespace mirrafex {

struct ArcSpan {
    bool visible = false;
    float from = 0.0f;
    float to = 0.0f;
};

class KnobGeometry {
public:
    // Knob travel: 135 degrees (lower left) clockwise to 405 degrees (lower right).
    static constexpr float kSweepStart = 0.75f * 3.14159265f;
    static constexpr float kSweepEnd = 2.25f * 3.14159265f;
    static constexpr float kTop = 1.5f * 3.14159265f;

    KnobGeometry(float trackRadius, float capRadius);

    float lineScale() const { return lineScale_; } // s1
    float trackLineWidth() const { return lineWidth_; } // s5
    float trackWidth() const { return lineWidth_ + 3.0f * lineScale_; }
    float glowWidth() const;
    bool isSmall() const { return small_; }
    float innerRadius() const { return innerRadius_; }
    float pointerOuterRadius() const;
    float pointerInnerRadius() const;

    // v: position 0..1, or for a bipolar control 2 * position - 1 in -1..1.
    static float pointerAngle(float v, bool bipolar);
    // The value arc; none for a disabled knob or a value at its origin.
    static ArcSpan valueArc(float v, bool bipolar, bool enabled);

private:
    float ratio_; // R / 52, the large knob's radius
    float lineScale_;
    float lineWidth_;
    bool small_;
    float innerRadius_;
};

} // namespace mirrafex
