/*
 * Builds, once, the parameter list the VST3 tests expect the plug-in to expose, in order. First
 * come four global switches, then 27 parameters for each of the three channels, then Auto Gain,
 * for 86 entries in total. Each channel parameter's name is the channel prefix plus the block
 * name, and its symbol is the symbol prefix plus symbolOf of the block name. List parameters also
 * carry their value labels. expectedParameters keeps the result in a function-local static and
 * hands out the same reference on every call.
 */
#include "tests/vst3/ExpectedParameters.hpp"

namespace mirrafex::vst3test {

namespace {

// A template for one per-channel parameter; each of the three channels gets its own copy of every
// entry.
struct BlockPosition {
    const char* name; // after the channel prefix and a blank
    const char* unit;
    double min, max, def;
    ValueKind kind;
};

// One label per value of the Effect list, whose range is 0 to 6.
const std::vector<std::string> kEffectLabels = {"Off", "Pitch", "Filter", "Amp", "Reverb", "Delay", "Phaser"};
const std::vector<std::string> kFilterModeLabels = {"HP", "LP", "BP"};
// Index of "Filter Mode" in kBlockPositions, counted from 0; it is the only list that takes
// kFilterModeLabels.
constexpr int kFilterModePosition = 10;

// The order here is the order inside each channel's block, so channel c, position p lands at index
// 4 + 27*c + p; for example, Mid Filter Cutoff is 4 + 27 + 8 = 39.
const BlockPosition kBlockPositions[27] = {
    {"Effect", "", 0, 6, 0, ValueKind::List},
    {"Volume", "dB", -60, 12, 0, ValueKind::Continuous},
    {"On", "", 0, 1, 1, ValueKind::Boolean},
    {"Pitch Mix", "%", 0, 100, 100, ValueKind::Continuous},
    {"Pitch", "st", -24, 24, 0, ValueKind::Integer},
    {"Pitch Fine", "ct", -100, 100, 0, ValueKind::Continuous},
    {"Pitch Formant", "st", -12, 12, 0, ValueKind::Continuous},
    {"Filter Mix", "%", 0, 100, 100, ValueKind::Continuous},
    {"Filter Cutoff", "Hz", 20, 20000, 1000, ValueKind::Continuous},
    {"Filter Reso", "%", 0, 100, 20, ValueKind::Continuous},
    {"Filter Mode", "", 0, 2, 0, ValueKind::List},
    {"Amp Mix", "%", 0, 100, 100, ValueKind::Continuous},
    {"Amp Drive", "dB", 0, 36, 12, ValueKind::Continuous},
    {"Amp Tone", "Hz", 800, 16000, 6000, ValueKind::Continuous},
    {"Amp Output", "dB", -24, 6, -6, ValueKind::Continuous},
    {"Reverb Mix", "%", 0, 100, 35, ValueKind::Continuous},
    {"Reverb Decay", "s", 0.3, 10, 2, ValueKind::Continuous},
    {"Reverb Pre-Delay", "ms", 0, 200, 20, ValueKind::Continuous},
    {"Reverb Tone", "Hz", 1000, 16000, 6000, ValueKind::Continuous},
    {"Delay Mix", "%", 0, 100, 30, ValueKind::Continuous},
    {"Delay Time", "ms", 10, 2000, 375, ValueKind::Continuous},
    {"Delay Feedback", "%", 0, 95, 35, ValueKind::Continuous},
    {"Delay Tone", "Hz", 1000, 16000, 6000, ValueKind::Continuous},
    {"Phaser Mix", "%", 0, 100, 100, ValueKind::Continuous},
    {"Phaser Rate", "Hz", 0.02, 10, 0.4, ValueKind::Continuous},
    {"Phaser Depth", "%", 0, 100, 70, ValueKind::Continuous},
    {"Phaser Feedback", "%", 0, 90, 45, ValueKind::Continuous},
};

struct Channel {
    const char* namePrefix;
    const char* symbolPrefix;
};
// Channel order fixes block order: Side L takes indices 4 to 30, Mid 31 to 57 and Side R 58 to 84.
const Channel kChannels[3] = {{"Side L", "side_l"}, {"Mid", "mid"}, {"Side R", "side_r"}};

ExpectedParameter globalSwitch(const char* name, const char* shortName, const char* symbol, double def)
{
    // Global switches have no unit, a range of 0 to 1, the Boolean kind and no labels.
    return {name, shortName, "", symbol, 0, 1, def, ValueKind::Boolean, {}};
}

// Lower case, anything but letters and digits becomes '_' ("Reverb Pre-Delay" -> reverb_pre_delay).
std::string symbolOf(const std::string& name)
{
    // Each input character adds exactly one output character, so the symbol has the same length as
    // the name; only ASCII letters and digits are kept.
    std::string symbol;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z')
            symbol += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            symbol += c;
        else
            symbol += '_';
    }
    return symbol;
}

std::vector<ExpectedParameter> buildParameters()
{
    std::vector<ExpectedParameter> params = {
        globalSwitch("Link Side L-R", "Link LR", "link_lr", 1),
        globalSwitch("Link Mid-Side L", "Link ML", "link_ml", 0),
        globalSwitch("Link Mid-Side R", "Link MR", "link_mr", 0),
        globalSwitch("Invert Side L-R", "Invert LR", "invert_lr", 0),
    };
    for (const Channel& channel : kChannels) {
        for (int p = 0; p < 27; ++p) {
            const BlockPosition& pos = kBlockPositions[p];
            // Channel parameters leave the short name empty; for example, "Side R" with "Reverb
            // Decay" gives "Side R Reverb Decay" and the symbol side_r_reverb_decay.
            ExpectedParameter param {std::string(channel.namePrefix) + " " + pos.name, "", pos.unit,
                std::string(channel.symbolPrefix) + "_" + symbolOf(pos.name), pos.min, pos.max, pos.def, pos.kind, {}};
            // Any List position other than Filter Mode gets the effect labels; in the table that
            // is only Effect.
            if (pos.kind == ValueKind::List)
                param.labels = p == kFilterModePosition ? kFilterModeLabels : kEffectLabels;
            params.push_back(param);
        }
    }
    // Auto Gain is appended after all channel blocks, at index 85.
    params.push_back(globalSwitch("Auto Gain", "AutoGain", "auto_gain", 1));
    return params;
}

} // namespace

const std::vector<ExpectedParameter>& expectedParameters()
{
    // Initialised on the first call only; C++ makes that first initialisation thread-safe.
    static const std::vector<ExpectedParameter> params = buildParameters();
    return params;
}

} // namespace mirrafex::vst3test
