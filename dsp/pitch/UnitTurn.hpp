// e^(i phase) in single precision, exactly as the C library's double cos and sin rounded to float
// give it, at a fraction of their cost. A short series gives both within a few units of the last
// double place; where that leaves no doubt about the float they round to (all but about one
// argument in ten million), it is the float the library's result rounds to as well. The rest, and
// phases beyond a few turns, are left to the library.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>

namespace mirrafex {

// turns[i] = e^(i phases[i]) for i < count. `wide` runs the loops compiled for AVX2 (the processor
// must have it); the results are the same.
void unitTurns(const double* phases, std::complex<float>* turns, size_t count, bool wide);

// x rounded to the nearest integer, halves to even, as std::nearbyint in the default rounding mode
// gives it (sign of zero included), without the library call: adding and taking off 1.5 * 2^52
// rounds a magnitude below 2^51 so.
inline double nearestInteger(double x)
{
    constexpr double kRoundingShift = 6755399441055744.0; // 1.5 * 2^52
    constexpr double kRoundingLimit = 2251799813685248.0; // 2^51
    const double magnitude = std::fabs(x);
    if (!(magnitude < kRoundingLimit))
        return std::nearbyint(x);
    return std::copysign((magnitude + kRoundingShift) - kRoundingShift, x);
}

} // namespace mirrafex
