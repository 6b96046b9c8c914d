/*
 * Builds factory preset values as the base values plus a short list of overrides. Each preset is a
 * name and a Setting array. A Setting names channels by bitmask together with a block position,
 * or, with kGlobal, a global parameter index. factoryPresetValues copies basePresetValues and
 * writes each setting of the chosen preset in array order, so a later setting for the same index
 * wins. factoryPresetName and findFactoryPreset map numbers to names and back.
 */
#include "ui/presets/FactoryPresets.hpp"

#include <cstring>

namespace mirrafex {
namespace {

// Which channels a setting applies to.
enum Channels { kSideL = 1, kMid = 2, kSideR = 4, kBothSides = kSideL | kSideR, kGlobal = 0 };

// One value on top of the base values: a block position in the named channels, or for kGlobal
// a global parameter index.
struct Setting {
    // In apply, bit n selects channel n: kSideL is channel 0, kMid channel 1 and kSideR channel 2,
    // while 0 marks a global setting.
    int channels;
    int position;
    // Holds effect types as well as control values, as the kPosEffect settings do.
    float value;
};

struct FactoryPreset {
    const char* name;
    // Null, with a count of 0, for a preset that keeps the base values.
    const Setting* settings;
    int count;
};

// Each helper maps a control number of one effect to its block position through controlPosition.
constexpr int pitch(int control)
{
    return controlPosition(kEffectPitch, control);
}
constexpr int filter(int control)
{
    return controlPosition(kEffectFilter, control);
}
constexpr int amp(int control)
{
    return controlPosition(kEffectAmp, control);
}
constexpr int reverb(int control)
{
    return controlPosition(kEffectReverb, control);
}
constexpr int delay(int control)
{
    return controlPosition(kEffectDelay, control);
}
constexpr int phaser(int control)
{
    return controlPosition(kEffectPhaser, control);
}

// Each preset selects the effect at kPosEffect and sets its mix and controls through the position
// helpers.
constexpr Setting kWideReverbSides[] = {
    {kBothSides, kPosEffect, kEffectReverb}, {kBothSides, mixPosition(kEffectReverb), 45.0f},
    {kBothSides, reverb(0), 2.6f}, // decay, s
    {kBothSides, reverb(1), 30.0f}, // pre-delay, ms
    {kBothSides, reverb(2), 7000.0f}, // tone, Hz
};

// The global kParamLinkLr is set to 0, and the two sides get different delay times by naming
// kSideL and kSideR separately.
constexpr Setting kAmpedMidWetSides[] = {
    {kGlobal, kParamLinkLr, 0.0f}, {kMid, kPosEffect, kEffectAmp}, {kMid, mixPosition(kEffectAmp), 100.0f},
    {kMid, amp(0), 14.0f}, // drive, dB
    {kMid, amp(1), 5000.0f}, // tone, Hz
    {kMid, amp(2), -9.0f}, // output, dB
    {kBothSides, kPosEffect, kEffectDelay}, {kBothSides, mixPosition(kEffectDelay), 35.0f},
    {kSideL, delay(0), 375.0f}, // time, ms
    {kSideR, delay(0), 500.0f}, {kBothSides, delay(1), 35.0f}, // feedback, %
    {kBothSides, delay(2), 5000.0f}, // tone, Hz
};

constexpr Setting kPhasedSides[] = {
    {kBothSides, kPosEffect, kEffectPhaser}, {kBothSides, mixPosition(kEffectPhaser), 100.0f},
    {kBothSides, phaser(0), 0.3f}, // rate, Hz
    {kBothSides, phaser(1), 80.0f}, // depth, %
    {kBothSides, phaser(2), 50.0f}, // feedback, %
};

constexpr Setting kCleanLowEnd[] = {
    {kBothSides, kPosEffect, kEffectFilter}, {kBothSides, mixPosition(kEffectFilter), 100.0f},
    {kBothSides, filter(0), 180.0f}, // cutoff, Hz
    {kBothSides, filter(1), 0.0f}, // resonance, %
    {kBothSides, filter(2), 0.0f}, // mode: high-pass
};

constexpr Setting kOctaveSides[] = {
    {kBothSides, kPosEffect, kEffectPitch}, {kBothSides, kPosVolume, -6.0f},
    {kBothSides, mixPosition(kEffectPitch), 100.0f}, {kBothSides, pitch(0), 12.0f}, // semitones
    {kBothSides, pitch(1), 0.0f}, // fine, ct
    {kBothSides, pitch(2), 0.0f}, // formant, st
};

// N is deduced from the array, so count always equals the array's length.
template <int N> constexpr FactoryPreset preset(const char* name, const Setting (&settings)[N])
{
    return {name, settings, N};
}

// The array index is the preset number; "Init" at 0 has no settings and yields the base values.
const FactoryPreset kFactoryPresets[kNumFactoryPresets] = {
    {"Init", nullptr, 0},
    preset("Wide Reverb Sides", kWideReverbSides),
    preset("Amped Mid, Wet Sides", kAmpedMidWetSides),
    preset("Phased Sides", kPhasedSides),
    preset("Clean Low End", kCleanLowEnd),
    preset("Octave Sides", kOctaveSides),
};

void apply(const Setting& setting, PresetValues& values)
{
    if (setting.channels == kGlobal) {
        // A global setting uses its position directly as the parameter index.
        values[setting.position] = setting.value;
        return;
    }
    for (int channel = 0; channel < kNumChannels; ++channel) {
        // kBothSides is 5, so bits 0 and 2 are set and channels 0 and 2 receive the value through
        // blockParamIndex.
        if (setting.channels & (1 << channel))
            values[blockParamIndex(channel, setting.position)] = setting.value;
    }
}

} // namespace

const char* factoryPresetName(int number)
{
    // A number outside the table gives null.
    if (number < 0 || number >= kNumFactoryPresets)
        return nullptr;
    return kFactoryPresets[number].name;
}

PresetValues factoryPresetValues(int number)
{
    PresetValues values = basePresetValues();
    // An unknown number still gets the base values.
    if (number < 0 || number >= kNumFactoryPresets)
        return values;
    const FactoryPreset& preset = kFactoryPresets[number];
    for (int i = 0; i < preset.count; ++i)
        apply(preset.settings[i], values);
    return values;
}

int findFactoryPreset(const char* name)
{
    for (int number = 0; number < kNumFactoryPresets; ++number) {
        // The match is exact and case-sensitive; a null name never matches and gives −1.
        if (name != nullptr && std::strcmp(name, kFactoryPresets[number].name) == 0)
            return number;
    }
    return -1;
}

} // namespace mirrafex
