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

// Float functions evaluated in double and rounded to float. The C runtimes of Linux and Windows
// disagree in the last bit of their float versions for some arguments, while their double results
// round to the same float, so the Linux and Windows builds render the same samples.
inline float stableTanh(float x)
{
    return static_cast<float>(std::tanh(static_cast<double>(x)));
}

inline float stableExp2(float x)
{
    return static_cast<float>(std::exp2(static_cast<double>(x)));
}

inline float stableLog(float x)
{
    return static_cast<float>(std::log(static_cast<double>(x)));
}

inline float stableLog10(float x)
{
    return static_cast<float>(std::log10(static_cast<double>(x)));
}

inline float dbToGain(float db)
{
    return stableExp2(db * kDbToLog2);
}

// States that would otherwise sink into the denormal range are set to exactly zero.
inline void flushDenormal(float& x)
{
    if (std::fabs(x) < kDenormalFloor)
        x = 0.0f;
}

} // namespace mirrafex
