// Value semantics shared by every editor control: raw value <-> knob position, the resolution
// an edit is rounded to, and the text drawn under a knob. Pure functions of a ParamSpec.
#pragma once

#include "plugin/model/ParamSpecs.hpp"

namespace mirrafex {

// Control indices of a channel panel as formatValue sees them.
inline constexpr int kControlMix = 0;
inline constexpr int kControlVolume = 4;

// A value text; fixed size so painting does not allocate.
struct ValueText {
    char text[32] = {};
    const char* c_str() const { return text; }
};

// Fraction 0..1 of the knob's travel; NaN and values at or below min give 0.
float toPosition(const ParamSpec& spec, float value);

// Inverse of toPosition for a position already clamped to 0..1; integer specs give whole numbers.
float fromPosition(const ParamSpec& spec, float position);

// Resolution of knob edits for linear and logarithmic specs, chosen by the unit.
float roundToResolution(const ParamSpec& spec, float value);

// Text under a knob. `effectType` is the owning channel's type, `controlIndex` 0 mix, 1..3 the
// effect's controls, 4 volume. Uses the process's numeric locale, as the host's user expects.
ValueText formatValue(const ParamSpec& spec, int effectType, int controlIndex, float value);

} // namespace mirrafex
