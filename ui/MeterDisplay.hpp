// What the meters draw, from the newest reading of the plug-in instance: positions along the
// bars (0..1) and the value texts. Level bars run in decibels from -60 to +6 dBFS; the
// correlation bar from -1 to +1 with 0 in the middle; the mid/side bar shows the side's level
// relative to the mid's, 0 dB in the middle, +-24 dB at the ends (the mid's side to the left).
// The meters show only while the instance publishes readings to this editor.
#pragma once

#include "dsp/meters/MeterReadings.hpp"

#include <array>
#include <string>

namespace mirrafex {

class MeterDisplay {
public:
    static constexpr float kFloorDb = -60.0f;
    static constexpr float kCeilingDb = 6.0f;
    static constexpr float kBalanceRangeDb = 24.0f;
    // Below this the output counts as silent: no correlation, no balance.
    static constexpr float kSilentRms = 1e-5f; // -100 dBFS

    bool shown() const { return shown_; }
    void setShown(bool shown) { shown_ = shown; }
    // Takes a reading; true when what the meters draw changed.
    bool update(const MeterReadings& readings);
    const MeterReadings& readings() const { return readings_; }

    // A click on a meter asks the instance to clear the peak holds; the window passes it on.
    void requestHoldReset() { holdResetRequested_ = true; }
    bool takeHoldResetRequest();

    static float decibels(float amplitude); // -inf for 0
    static float levelPosition(float amplitude);
    static float correlationPosition(float correlation);
    // Side relative to mid in dB, clamped to +-kBalanceRangeDb; 0 in silence.
    static float balanceDb(float midRms, float sideRms);
    static float balancePosition(float midRms, float sideRms);
    static bool silent(float midRms, float sideRms) { return midRms < kSilentRms && sideRms < kSilentRms; }

    static std::string levelText(float amplitude); // "-12.3", "-inf"
    static std::string correlationText(const MeterReadings& readings); // "+0.98", "-" in silence
    static std::string balanceText(const MeterReadings& readings); // "S -12.0 dB", "MONO", "SIDE ONLY", "-"

private:
    // Bar positions in steps finer than a pixel at the largest window size, and the texts.
    struct Look {
        std::array<int, 11> steps {};
        std::array<std::string, 5> texts;
        bool operator==(const Look& other) const { return steps == other.steps && texts == other.texts; }
    };
    static Look lookOf(const MeterReadings& readings);

    bool shown_ = false;
    bool holdResetRequested_ = false;
    MeterReadings readings_;
    Look look_;
};

} // namespace mirrafex
