#include "dsp/pitch/RegionPlacement.hpp"

#include "dsp/common/DspMath.hpp"
#include "dsp/common/WideKernels.hpp"
#include "dsp/pitch/UnitTurn.hpp"

#include <cmath>
#include <cstring>

namespace mirrafex {

namespace {

// Below the limit partials keep their harmonic relation; above it the spectrum is shifted by a
// constant, continuous at the limit.
double mapFrequency(double f, const PlacementFrame& frame)
{
    return f <= frame.ratioLimit ? f * frame.pitchRatio : f + (frame.pitchRatio - 1.0) * frame.ratioLimit;
}

// x - round(x), in [-0.5, 0.5]
double fractionalCycles(double x)
{
    return x - nearestInteger(x);
}

double wrapPhase(double radians)
{
    return kTwoPi * fractionalCycles(radians / kTwoPi);
}

// nearestInteger(x) where |x| < 2^51, which inRoundingRange(x) tells; for loops that vectorise.
constexpr double kRoundingShift = 6755399441055744.0; // 1.5 * 2^52
constexpr double kRoundingLimit = 2251799813685248.0; // 2^51

MIRRAFEX_KERNEL double nearestSmallInteger(double x)
{
    return std::copysign((std::fabs(x) + kRoundingShift) - kRoundingShift, x);
}

MIRRAFEX_KERNEL bool inRoundingRange(double x)
{
    return std::fabs(x) < kRoundingLimit;
}

// a when the condition holds, else b, chosen on the bits so that the loop has no branch.
MIRRAFEX_KERNEL double choose(bool condition, double a, double b)
{
    const uint64_t mask = uint64_t(0) - static_cast<uint64_t>(condition);
    uint64_t aBits, bBits;
    std::memcpy(&aBits, &a, sizeof a);
    std::memcpy(&bBits, &b, sizeof b);
    const uint64_t bits = (aBits & mask) | (bBits & ~mask);
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// placeRegion's operations for every region, both of its choices worked out and one taken. Marks
// in `doubtful` where a rounding left the range of nearestSmallInteger (never for sensible
// input): those regions are placed again one by one.
MIRRAFEX_KERNEL void placeTogether(const float* __restrict sourceBins, const float* __restrict phaseSteps,
    const uint64_t* __restrict onsets, const double* __restrict previousPhases, float* __restrict shifts,
    double* __restrict phases, uint64_t* __restrict doubtful, size_t count, const PlacementFrame& frame)
{
    const double size = frame.fftSize;
    const double ratio = frame.pitchRatio;
    const double limit = frame.ratioLimit;
    const double outputAdvance = frame.outputAdvance;
    for (size_t r = 0; r < count; ++r) {
        const double source = static_cast<double>(sourceBins[r]);
        const double f = (source + 0.5) / size;
        const double mapped = choose(f <= limit, f * ratio, f + (ratio - 1.0) * limit);
        const float shift = static_cast<float>(size * mapped - 0.5 - source);
        const double cycles = (mapped - f) * outputAdvance;
        const double advance = kTwoPi * (cycles - nearestSmallInteger(cycles));
        const double onsetPhase = static_cast<double>(shift) * static_cast<double>(phaseSteps[r]);
        const double heldPhase = previousPhases[r] + advance;
        const double turns = choose(onsets[r] != 0, onsetPhase, heldPhase) / kTwoPi;
        shifts[r] = shift;
        phases[r] = kTwoPi * (turns - nearestSmallInteger(turns));
        doubtful[r] = static_cast<uint64_t>(!inRoundingRange(cycles)) | static_cast<uint64_t>(!inRoundingRange(turns));
    }
}

} // namespace

Placement placeRegion(float sourceBin, float phaseStep, bool onset, double previousPhase, const PlacementFrame& frame)
{
    const double size = frame.fftSize;
    const double f = (static_cast<double>(sourceBin) + 0.5) / size;
    const double mapped = mapFrequency(f, frame);
    Placement p;
    p.shift = static_cast<float>(size * mapped - 0.5 - static_cast<double>(sourceBin));
    const double advance = kTwoPi * fractionalCycles((mapped - f) * frame.outputAdvance);
    p.phase = onset ? wrapPhase(static_cast<double>(p.shift) * phaseStep) : wrapPhase(previousPhase + advance);
    return p;
}

void placeRegions(const RegionColumns& c, size_t count, const PlacementFrame& frame, bool wide)
{
    runLoops(wide, [&]() MIRRAFEX_LOOPS {
        placeTogether(
            c.sourceBins, c.phaseSteps, c.onsets, c.previousPhases, c.shifts, c.phases, c.scratch, count, frame);
    });
    for (size_t r = 0; r < count; ++r) {
        if (c.scratch[r]) {
            const Placement p
                = placeRegion(c.sourceBins[r], c.phaseSteps[r], c.onsets[r] != 0, c.previousPhases[r], frame);
            c.shifts[r] = p.shift;
            c.phases[r] = p.phase;
        }
    }
}

} // namespace mirrafex
