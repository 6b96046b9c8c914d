// The quick turns and rounding must give exactly the bits of the library functions they replace:
// cos and sin in double rounded to float, and nearbyint.
#include "dsp/pitch/UnitTurn.hpp"
#include "dsp/common/WideKernels.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace mirrafex {
namespace {

uint32_t bitsOf(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

uint64_t bitsOf(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Phases over a few turns, and at every scale down to denormals, plus the awkward ones: zeros of
// either sign, quarter turns, the ends of the fast range, beyond it, infinities and NaN.
std::vector<double> testPhases()
{
    constexpr double kPi = 3.141592653589793;
    std::vector<double> phases
        = {0.0, -0.0, kPi, -kPi, kPi / 2, -kPi / 2, kPi / 4, -kPi / 4, 3 * kPi / 4, 3 * kPi / 2, -3 * kPi / 2, 2 * kPi,
            7.999999, -8.0, 8.000001, -20.0, 1e10, 1e-300, -5e-324, std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    uint64_t state = 88172645463325252ull;
    for (int i = 0; i < 400000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double unit = static_cast<double>(state >> 11) * 0x1.0p-53; // [0, 1)
        const double phase = (2.0 * unit - 1.0) * 2.5 * kPi;
        phases.push_back(i % 4 == 3 ? std::ldexp(phase, -(i % 1080)) : phase);
    }
    return phases;
}

TEST(UnitTurn, GivesTheLibraryTurnsRoundedToFloatBitForBit)
{
    const std::vector<double> phases = testPhases();
    std::vector<std::complex<float>> turns(phases.size());
    for (bool wide : {false, true}) {
        if (wide && !processorHasWideKernels())
            continue;
        unitTurns(phases.data(), turns.data(), phases.size(), wide);
        size_t wrong = 0;
        for (size_t i = 0; i < phases.size(); ++i) {
            const float re = static_cast<float>(std::cos(phases[i]));
            const float im = static_cast<float>(std::sin(phases[i]));
            if (bitsOf(turns[i].real()) != bitsOf(re) || bitsOf(turns[i].imag()) != bitsOf(im)) {
                if (++wrong <= 5)
                    ADD_FAILURE() << "phase " << phases[i] << (wide ? " (wide)" : "");
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(UnitTurn, NearestIntegerIsNearbyintBitForBit)
{
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, -0.3, 0.49999999999999994, 0x1.0p51 - 0.5,
        0x1.0p51 + 0.5, -0x1.0p51 - 0.5, 0x1.0p52 + 1.0, 1e300, 5e-324, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (const double phase : testPhases())
        values.push_back(phase * 1e6);
    for (const double x : values)
        EXPECT_EQ(bitsOf(nearestInteger(x)), bitsOf(std::nearbyint(x))) << x;
}

} // namespace
} // namespace mirrafex
