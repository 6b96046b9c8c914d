// The parameter model shared by the DSP, the plug-in declarations, the editor and the presets.
// Plain constant data: no framework header, so every part of the program can include it.
#pragma once

#include <cstdint>

namespace mirrafex {

// Value semantics of one control kind. `scale`: 0 linear, 1 logarithmic, 2 integer steps.
struct ParamSpec {
    const char* label;
    const char* unit;
    float min;
    float max;
    float def;
    int32_t scale;
    bool bipolar;
};

enum EffectType : int32_t {
    kEffectOff = 0,
    kEffectPitch = 1,
    kEffectFilter = 2,
    kEffectAmp = 3,
    kEffectReverb = 4,
    kEffectDelay = 5,
    kEffectPhaser = 6,
};

inline constexpr int kNumEffectTypes = 7;
inline constexpr int kNumChannels = 3; // 0 Side L, 1 Mid, 2 Side R
inline constexpr int kBlockSize = 27; // parameters per channel block
inline constexpr int kFirstBlockParam = 4;
inline constexpr int kNumParams = 86;

// Global parameter indices.
inline constexpr int kParamLinkLr = 0;
inline constexpr int kParamLinkMl = 1;
inline constexpr int kParamLinkMr = 2;
inline constexpr int kParamInvertLr = 3;
inline constexpr int kParamAutoGain = 85;

// Positions inside a channel block.
inline constexpr int kPosEffect = 0;
inline constexpr int kPosVolume = 1;
inline constexpr int kPosOn = 2;
inline constexpr int kPosFirstGroup = 3; // group of type t starts at 3 + 4(t - 1): mix, then 3 controls

inline constexpr int kScaleLinear = 0;
inline constexpr int kScaleLog = 1;
inline constexpr int kScaleInteger = 2;

inline constexpr int kMaxSubBlock = 256; // every DSP operation may rely on this bound

constexpr int blockParamIndex(int block, int position)
{
    return kFirstBlockParam + kBlockSize * block + position;
}
constexpr int mixPosition(int type)
{
    return kPosFirstGroup + 4 * (type - 1);
}
constexpr int controlPosition(int type, int control)
{
    return mixPosition(type) + 1 + control;
} // control 0..2

inline constexpr ParamSpec kTypeSpec {"TYPE", "", 0.0f, 6.0f, 0.0f, kScaleInteger, false};
inline constexpr ParamSpec kOnSpec {"ON", "", 0.0f, 1.0f, 1.0f, kScaleInteger, false};
inline constexpr ParamSpec kLinkSpec {"LINK", "", 0.0f, 1.0f, 0.0f, kScaleInteger, false};
inline constexpr ParamSpec kAutoGainSpec {"AUTOGAIN", "", 0.0f, 1.0f, 1.0f, kScaleInteger, false};
inline constexpr ParamSpec kVolumeSpec {"VOL", "dB", -60.0f, 12.0f, 0.0f, kScaleLinear, false};

inline constexpr ParamSpec kMixSpecs[kNumEffectTypes] = {
    {"MIX", "%", 0.0f, 100.0f, 100.0f, kScaleLinear, false},
    {"MIX", "%", 0.0f, 100.0f, 100.0f, kScaleLinear, false},
    {"MIX", "%", 0.0f, 100.0f, 100.0f, kScaleLinear, false},
    {"MIX", "%", 0.0f, 100.0f, 100.0f, kScaleLinear, false},
    {"MIX", "%", 0.0f, 100.0f, 35.0f, kScaleLinear, false},
    {"MIX", "%", 0.0f, 100.0f, 30.0f, kScaleLinear, false},
    {"MIX", "%", 0.0f, 100.0f, 100.0f, kScaleLinear, false},
};

inline constexpr ParamSpec kEffectParamSpecs[kNumEffectTypes][3] = {
    // Off
    {{"", "", 0.0f, 1.0f, 0.0f, kScaleLinear, false}, {"", "", 0.0f, 1.0f, 0.0f, kScaleLinear, false},
        {"", "", 0.0f, 1.0f, 0.0f, kScaleLinear, false}},
    // Pitch
    {{"PITCH", "st", -24.0f, 24.0f, 0.0f, kScaleInteger, true},
        {"FINE", "ct", -100.0f, 100.0f, 0.0f, kScaleLinear, true},
        {"FORMANT", "st", -12.0f, 12.0f, 0.0f, kScaleLinear, true}},
    // Filter
    {{"CUTOFF", "Hz", 20.0f, 20000.0f, 1000.0f, kScaleLog, false},
        {"RESO", "%", 0.0f, 100.0f, 20.0f, kScaleLinear, false}, {"MODE", "", 0.0f, 2.0f, 0.0f, kScaleInteger, false}},
    // Amp
    {{"DRIVE", "dB", 0.0f, 36.0f, 12.0f, kScaleLinear, false},
        {"TONE", "Hz", 800.0f, 16000.0f, 6000.0f, kScaleLog, false},
        {"OUTPUT", "dB", -24.0f, 6.0f, -6.0f, kScaleLinear, false}},
    // Reverb
    {{"DECAY", "s", 0.3f, 10.0f, 2.0f, kScaleLog, false}, {"PRE-DLY", "ms", 0.0f, 200.0f, 20.0f, kScaleLinear, false},
        {"TONE", "Hz", 1000.0f, 16000.0f, 6000.0f, kScaleLog, false}},
    // Delay
    {{"TIME", "ms", 10.0f, 2000.0f, 375.0f, kScaleLog, false},
        {"FEEDBACK", "%", 0.0f, 95.0f, 35.0f, kScaleLinear, false},
        {"TONE", "Hz", 1000.0f, 16000.0f, 6000.0f, kScaleLog, false}},
    // Phaser
    {{"RATE", "Hz", 0.02f, 10.0f, 0.4f, kScaleLog, false}, {"DEPTH", "%", 0.0f, 100.0f, 70.0f, kScaleLinear, false},
        {"FEEDBACK", "%", 0.0f, 90.0f, 45.0f, kScaleLinear, false}},
};

// Labels of the effect types as hosts and the renderer show them.
inline constexpr const char* kEffectTypeLabels[kNumEffectTypes]
    = {"Off", "Pitch", "Filter", "Amp", "Reverb", "Delay", "Phaser"};
inline constexpr const char* kFilterModeLabels[3] = {"HP", "LP", "BP"};

// Spec of block position 0..26.
constexpr const ParamSpec& blockPositionSpec(int position)
{
    if (position == kPosEffect)
        return kTypeSpec;
    if (position == kPosVolume)
        return kVolumeSpec;
    if (position == kPosOn)
        return kOnSpec;
    const int type = (position - kPosFirstGroup) / 4 + 1;
    const int k = (position - kPosFirstGroup) % 4;
    return k == 0 ? kMixSpecs[type] : kEffectParamSpecs[type][k - 1];
}

// Default value of parameter `index`, as a freshly constructed plug-in holds it.
constexpr float defaultParamValue(int index)
{
    if (index == kParamLinkLr || index == kParamAutoGain)
        return 1.0f;
    if (index < kFirstBlockParam || index >= kParamAutoGain)
        return 0.0f;
    return blockPositionSpec((index - kFirstBlockParam) % kBlockSize).def;
}

} // namespace mirrafex
