// What the meters show at one moment, as linear amplitudes: each strip's output level and the
// stereo output's left/right correlation and mid/side levels. All fields are floats, so a
// reading travels between threads as a flat run of floats (MeterExchange).
#pragma once

#include "plugin/model/ParamSpecs.hpp"

namespace mirrafex {

struct MeterReadings {
    // By strip, in block order (0 Side L, 1 Mid, 2 Side R).
    float stripPeak[kNumChannels] = {}; // instant attack, falling release
    float stripHold[kNumChannels] = {}; // highest peak of the last hold time
    float stripRms[kNumChannels] = {};
    // The output: +1 identical channels, -1 one the inverse of the other, 0 in silence.
    float correlation = 0.0f;
    float outputMidRms = 0.0f; // of (L + R) / 2
    float outputSideRms = 0.0f; // of (L - R) / 2
};

} // namespace mirrafex
