// The regions of a frame are placed in one vectorised loop; it must give exactly the bits of the
// placement of one region at a time, including where a rounding leaves the loop's fast range and
// the region is placed again on its own.
#include "dsp/pitch/RegionPlacement.hpp"
#include "dsp/common/WideKernels.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace mirrafex {
namespace {

template <typename T> bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Regions {
    std::vector<float> sourceBins, phaseSteps;
    std::vector<uint64_t> onsets;
    std::vector<double> previousPhases;

    void add(float sourceBin, float phaseStep, bool onset, double previousPhase)
    {
        sourceBins.push_back(sourceBin);
        phaseSteps.push_back(phaseStep);
        onsets.push_back(onset ? 1 : 0);
        previousPhases.push_back(previousPhase);
    }
};

// Partials all over a 6144-point transform's bins and a little beyond, with and without onsets,
// plus the awkward ones: the partial right at the ratio limit, zeros of either sign, phase steps and
// phases so large (or not finite) that the rounding leaves the fast range.
Regions testRegions(double limitBin)
{
    constexpr double kPi = 3.141592653589793;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    Regions regions;
    regions.add(static_cast<float>(limitBin), 0.5f, false, 1.0);
    regions.add(static_cast<float>(limitBin), 0.5f, true, 1.0);
    regions.add(0.0f, 0.0f, false, -0.0);
    regions.add(-0.0f, -0.0f, true, 0.0);
    regions.add(-0.5f, 1.0f, false, kPi);
    regions.add(3071.5f, 1e30f, true, -kPi);
    regions.add(12.25f, -1e30f, true, 0.0);
    regions.add(12.25f, 1e30f, false, 0.0); // a huge step where it is not used
    regions.add(40.0f, 0.1f, false, 3e16); // 2^51 < turns < 2^53
    regions.add(40.0f, -3e16f, true, 0.0);
    regions.add(40.0f, 0.1f, false, 1e300);
    regions.add(40.0f, 0.1f, false, kInfinity);
    regions.add(40.0f, 0.1f, false, std::numeric_limits<double>::quiet_NaN());
    uint64_t state = 88172645463325252ull;
    auto unit = [&]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state >> 11) * 0x1.0p-53; // [0, 1)
    };
    for (int i = 0; i < 20000; ++i) {
        const float sourceBin = static_cast<float>(3080.0 * unit() - 4.0);
        const float phaseStep = static_cast<float>((2.0 * unit() - 1.0) * kPi);
        regions.add(sourceBin, phaseStep, i % 5 == 0, (2.0 * unit() - 1.0) * kPi);
    }
    return regions;
}

TEST(RegionPlacement, TogetherGivesEachRegionsPlacementBitForBit)
{
    constexpr double kSize = 6144.0;
    struct Case {
        double ratio, limit, outputAdvance;
    };
    const Case cases[] = {
        {0.7491535, 0.19250, 720.0}, // down 5 semitones
        {1.4983071, 0.13612, 720.0}, // up 7
        {0.5, 0.23570, 721.0}, {2.0, 0.11785, 0.0}, {1.0, 0.5, 720.0},
        {0.7491535, 0.19250, 1e17}, // an advance whose cycles leave the fast range
    };
    for (const Case& c : cases) {
        const PlacementFrame frame {kSize, c.outputAdvance, c.ratio, c.limit};
        const Regions regions = testRegions(c.limit * kSize - 0.5);
        const size_t count = regions.sourceBins.size();
        for (bool wide : {false, true}) {
            if (wide && !processorHasWideKernels())
                continue;
            std::vector<float> shifts(count);
            std::vector<double> phases(count);
            std::vector<uint64_t> scratch(count);
            placeRegions({regions.sourceBins.data(), regions.phaseSteps.data(), regions.onsets.data(),
                             regions.previousPhases.data(), shifts.data(), phases.data(), scratch.data()},
                count, frame, wide);
            size_t wrong = 0;
            for (size_t r = 0; r < count; ++r) {
                const Placement one = placeRegion(regions.sourceBins[r], regions.phaseSteps[r], regions.onsets[r] != 0,
                    regions.previousPhases[r], frame);
                if (!sameBits(one.shift, shifts[r]) || !sameBits(one.phase, phases[r])) {
                    if (++wrong <= 5)
                        ADD_FAILURE() << "region " << r << " ratio " << c.ratio << " advance " << c.outputAdvance
                                      << (wide ? " (wide)" : "");
                }
            }
            EXPECT_EQ(wrong, 0u);
        }
    }
}

// The phase of a held region advances by the mapped frequency's excess over the source's times the
// output advance, wrapped; a region with an onset turns by its shift times its step.
TEST(RegionPlacement, PhaseFollowsTheMappedFrequency)
{
    constexpr double kSize = 6144.0, kTwoPi = 6.283185307179586;
    const PlacementFrame frame {kSize, 720.0, 0.75, 0.2};
    const Placement held = placeRegion(100.25f, 0.0f, false, 0.5, frame);
    const double f = 100.75 / kSize;
    EXPECT_NEAR(held.shift, kSize * f * 0.75 - 0.5 - 100.25, 1e-4);
    const double expected = std::remainder(0.5 + kTwoPi * (f * 0.75 - f) * 720.0, kTwoPi);
    EXPECT_NEAR(held.phase, expected, 1e-9);
    const Placement onset = placeRegion(100.25f, 0.01f, true, 0.5, frame);
    EXPECT_NEAR(onset.phase, static_cast<double>(held.shift) * 0.01, 1e-6);
}

} // namespace
} // namespace mirrafex
