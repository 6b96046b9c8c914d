// A preset is a complete set of the 86 parameter values.
#pragma once

#include "plugin/model/ParamSpecs.hpp"

#include <array>

namespace mirrafex {

using PresetValues = std::array<float, kNumParams>;

// Every parameter at the plug-in's default (every channel control at its spec's default, the
// sides linked, invert and the mid links off, auto gain on): what a preset file starts from and
// what every factory preset builds on.
PresetValues basePresetValues();

// Brings loaded values into range: each clamped to its parameter's range (the four link switches
// and auto gain to 0..1), integer-step values rounded to whole numbers. A NaN ends at the top of
// the range.
PresetValues cleanPresetValues(const PresetValues& values);

} // namespace mirrafex
