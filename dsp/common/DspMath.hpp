// Small numeric conventions shared by every DSP unit: smoothing, one-pole coefficients,
// decibels and the denormal flush. Coefficients are computed in double and stored as float.
#pragma once

#include <algorithm>
#include <cmath>

namespace mirrafex {

inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr float kDenormalFloor = 1e-20f;
// dB to gain as 2^(dB * log2(10) / 20), in single precision.
inline constexpr float kDbToLog2 = 0.1660964f;

// One-pole smoothing step coefficient for a rate of `w` per second (time constant 1/w).
inline float smoothingCoef(double w, double sampleRate)
{
    return static_cast<float>(1.0 - std::exp(-w / sampleRate));
}

// One-pole low-pass coefficient for a corner at `hz`, clamped to 0.45 x the sample rate.
inline float onePoleCoef(double hz, double sampleRate)
{
    const double f = std::min(hz, 0.45 * sampleRate);
    return static_cast<float>(1.0 - std::exp(-kTwoPi * f / sampleRate));
}

inline float dbToGain(float db)
{
    return std::exp2(db * kDbToLog2);
}

// States that would otherwise sink into the denormal range are set to exactly zero.
inline void flushDenormal(float& x)
{
    if (std::fabs(x) < kDenormalFloor)
        x = 0.0f;
}

} // namespace mirrafex
