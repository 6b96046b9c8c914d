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
inline constexpr int kParamsPerChannel = 27; // the block of one channel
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
inline constexpr int kPosFirstGroup = 3; // then one group per effect type t = 1..6, at 3 + 4(t - 1)
inline constexpr int kGroupSize = 4; // a group: the mix, then the effect's three controls

inline constexpr int kScaleLinear = 0;
inline constexpr int kScaleLog = 1;
inline constexpr int kScaleInteger = 2;

inline constexpr int kMaxSubBlock = 256; // every DSP operation may rely on this bound

constexpr int blockParamIndex(int block, int position)
{
    return kFirstBlockParam + kParamsPerChannel * block + position;
}
constexpr int mixPosition(int type)
{
    return kPosFirstGroup + kGroupSize * (type - 1);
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

// Labels of the Filter Mode values as hosts and the editor show them.
inline constexpr const char* kFilterModeLabels[3] = {"HP", "LP", "BP"};

// What a parameter index stands for.
enum class ParamKind { kGlobal, kEffectType, kVolume, kOn, kMix, kControl };

struct ParamAddress {
    ParamKind kind = ParamKind::kGlobal;
    int channel = -1; // 0 Side L, 1 Mid, 2 Side R; -1 for the global switches
    int position = -1; // 0..26 in the channel's block; -1 for the global switches
    int effect = kEffectOff; // the effect type a mix or control belongs to
    int control = -1; // 0..2 for an effect's control
};

// The one decoding of an index; indices outside the channel blocks are global.
constexpr ParamAddress addressOf(int index)
{
    ParamAddress address;
    if (index < kFirstBlockParam || index >= blockParamIndex(kNumChannels, 0))
        return address;
    address.channel = (index - kFirstBlockParam) / kParamsPerChannel;
    address.position = (index - kFirstBlockParam) % kParamsPerChannel;
    switch (address.position) {
    case kPosEffect:
        address.kind = ParamKind::kEffectType;
        return address;
    case kPosVolume:
        address.kind = ParamKind::kVolume;
        return address;
    case kPosOn:
        address.kind = ParamKind::kOn;
        return address;
    default:
        break;
    }
    const int inGroup = (address.position - kPosFirstGroup) % kGroupSize;
    address.effect = (address.position - kPosFirstGroup) / kGroupSize + 1;
    address.kind = inGroup == 0 ? ParamKind::kMix : ParamKind::kControl;
    address.control = inGroup - 1;
    return address;
}

// Spec of parameter `index`; the editor handles the four link switches with kLinkSpec and auto
// gain with kAutoGainSpec.
constexpr const ParamSpec& paramSpec(int index)
{
    const ParamAddress address = addressOf(index);
    switch (address.kind) {
    case ParamKind::kGlobal:
        return index == kParamAutoGain ? kAutoGainSpec : kLinkSpec;
    case ParamKind::kEffectType:
        return kTypeSpec;
    case ParamKind::kVolume:
        return kVolumeSpec;
    case ParamKind::kOn:
        return kOnSpec;
    case ParamKind::kMix:
        return kMixSpecs[address.effect];
    default:
        return kEffectParamSpecs[address.effect][address.control];
    }
}

// Default value of parameter `index`, as a freshly constructed plug-in holds it: the sides linked,
// auto gain on, the other switches off, every channel control at its spec's default.
constexpr float defaultParamValue(int index)
{
    if (index == kParamLinkLr || index == kParamAutoGain)
        return 1.0f;
    if (addressOf(index).kind == ParamKind::kGlobal)
        return 0.0f;
    return paramSpec(index).def;
}

} // namespace mirrafex
