/*
 * Turns a meter reading into bar positions and value texts. update stores every reading, but
 * reports a change only when the quantised positions or the texts differ from the last look, so
 * the caller can skip repaints. A hold reset is a one-shot flag set by a click and consumed by
 * takeHoldResetRequest.
 */
#include "ui/MeterDisplay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace mirrafex {
namespace {

constexpr float kPositionSteps = 1024.0f;
// Beyond this the other half of the picture is inaudible next to the louder one.
constexpr float kOneSidedDb = 60.0f;

int step(float position)
{
    // Quantises to 1/1024 of a bar, so position 0.5 becomes 512 and changes finer than a step
    // compare equal.
    return static_cast<int>(std::lround(position * kPositionSteps));
}

std::string format(const char* pattern, double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), pattern, value);
    return text;
}

} // namespace

bool MeterDisplay::update(const MeterReadings& readings)
{
    readings_ = readings;
    // The reading is kept even when the look is unchanged.
    Look look = lookOf(readings);
    if (look == look_)
        return false;
    look_ = std::move(look);
    return true;
}

bool MeterDisplay::takeHoldResetRequest()
{
    const bool requested = holdResetRequested_;
    // Clears the flag while reading it, so each click is passed on once.
    holdResetRequested_ = false;
    return requested;
}

MeterDisplay::Look MeterDisplay::lookOf(const MeterReadings& r)
{
    Look look;
    for (int s = 0; s < kNumChannels; ++s) {
        // Three steps per strip (peak, hold, RMS) fill indices 0..8. Correlation and balance take
        // 9 and 10, and texts 0..2 are the strip holds.
        look.steps[3 * s] = step(levelPosition(r.stripPeak[s]));
        look.steps[3 * s + 1] = step(levelPosition(r.stripHold[s]));
        look.steps[3 * s + 2] = step(levelPosition(r.stripRms[s]));
        look.texts[s] = levelText(r.stripHold[s]);
    }
    look.steps[9] = step(correlationPosition(r.correlation));
    look.steps[10] = step(balancePosition(r.outputMidRms, r.outputSideRms));
    look.texts[3] = correlationText(r);
    look.texts[4] = balanceText(r);
    return look;
}

float MeterDisplay::decibels(float amplitude)
{
    // The negated comparison also sends NaN and negative amplitudes to -inf.
    if (!(amplitude > 0.0f))
        return -std::numeric_limits<float>::infinity();
    return 20.0f * std::log10(amplitude);
}

float MeterDisplay::levelPosition(float amplitude)
{
    const float db = decibels(amplitude);
    // Example: -27 dB maps to (-27 + 60) / 66 = 0.5, and -inf clamps to 0.
    return std::clamp((db - kFloorDb) / (kCeilingDb - kFloorDb), 0.0f, 1.0f);
}

float MeterDisplay::correlationPosition(float correlation)
{
    // NaN fails the self-comparison and centres the bar.
    if (!(correlation == correlation))
        return 0.5f;
    return std::clamp(0.5f + 0.5f * correlation, 0.0f, 1.0f);
}

float MeterDisplay::balanceDb(float midRms, float sideRms)
{
    if (silent(midRms, sideRms))
        return 0.0f;
    const float db = decibels(sideRms) - decibels(midRms);
    return std::clamp(db, -kBalanceRangeDb, kBalanceRangeDb);
}

float MeterDisplay::balancePosition(float midRms, float sideRms)
{
    // -24 dB maps to 0, +24 dB to 1, and -12 dB to 0.25.
    return 0.5f + 0.5f * balanceDb(midRms, sideRms) / kBalanceRangeDb;
}

std::string MeterDisplay::levelText(float amplitude)
{
    const float db = decibels(amplitude);
    // -inf is below the floor too, so silence also reads "-inf".
    if (db < kFloorDb)
        return "-inf";
    // Values within 0.05 dB of zero print as 0.0, so a tiny negative never shows as "-0.0".
    return format("%.1f", db > -0.05f && db < 0.05f ? 0.0 : db);
}

std::string MeterDisplay::correlationText(const MeterReadings& r)
{
    if (silent(r.outputMidRms, r.outputSideRms))
        return "-";
    // The same snapping keeps "-0.00" from appearing.
    const double c = std::fabs(r.correlation) < 0.005f ? 0.0 : r.correlation;
    return format("%+.2f", c);
}

std::string MeterDisplay::balanceText(const MeterReadings& r)
{
    if (silent(r.outputMidRms, r.outputSideRms))
        return "-";
    // Unclamped, unlike balanceDb. A side of 0 gives -inf and reads MONO, while the bar sits at
    // its end.
    const float db = decibels(r.outputSideRms) - decibels(r.outputMidRms);
    if (db < -kOneSidedDb)
        return "MONO";
    if (db > kOneSidedDb)
        return "SIDE ONLY";
    return format("S %+.1f dB", std::fabs(db) < 0.05f ? 0.0 : db);
}

} // namespace mirrafex
