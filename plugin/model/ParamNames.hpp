// How every parameter is spelled, in the three spellings the outside world stores or shows: the
// name hosts display, the symbol hosts and the renderer know it by, and the key of a preset file.
// Each is built from the words below, so a channel, an effect or a control is spelled in one place.
// Symbols and preset keys differ ("side_l_volume" / "side_l_vol"): projects and preset files
// written by earlier versions use them, so neither may ever change.
#pragma once

#include "plugin/model/ParamSpecs.hpp"

#include <string>

namespace mirrafex {

// One word (or words) in each spelling: names join them with blanks, symbols and keys with "_".
struct ParamWords {
    const char* display;
    const char* symbol;
    const char* presetKey;
};

inline constexpr ParamWords kChannelWords[kNumChannels] = {
    {"Side L", "side_l", "side_l"},
    {"Mid", "mid", "mid"},
    {"Side R", "side_r", "side_r"},
};

// Positions 0..2 of a channel block.
inline constexpr ParamWords kGeneralWords[kPosFirstGroup] = {
    {"Effect", "effect", "type"},
    {"Volume", "volume", "vol"},
    {"On", "on", "on"},
};

// The display words are also the Effect parameter's value labels. Off has no group of its own.
inline constexpr ParamWords kEffectWords[kNumEffectTypes] = {
    {"Off", "off", "off"},
    {"Pitch", "pitch", "pitch"},
    {"Filter", "filter", "filter"},
    {"Amp", "amp", "amp"},
    {"Reverb", "reverb", "reverb"},
    {"Delay", "delay", "delay"},
    {"Phaser", "phaser", "phaser"},
};

inline constexpr ParamWords kMixWords {"Mix", "mix", "mix"};

inline constexpr ParamWords kControlWords[kNumEffectTypes][3] = {
    {{"", "", ""}, {"", "", ""}, {"", "", ""}}, // Off
    {{"Pitch", "pitch", "pitch"}, {"Fine", "fine", "fine"}, {"Formant", "formant", "formant"}},
    {{"Cutoff", "cutoff", "cutoff"}, {"Reso", "reso", "reso"}, {"Mode", "mode", "mode"}},
    {{"Drive", "drive", "drive"}, {"Tone", "tone", "tone"}, {"Output", "output", "output"}},
    {{"Decay", "decay", "decay"}, {"Pre-Delay", "pre_delay", "predelay"}, {"Tone", "tone", "tone"}},
    {{"Time", "time", "time"}, {"Feedback", "feedback", "feedback"}, {"Tone", "tone", "tone"}},
    {{"Rate", "rate", "rate"}, {"Depth", "depth", "depth"}, {"Feedback", "feedback", "feedback"}},
};

// The global switches are whole names; only they have a short name.
struct GlobalWords {
    int index;
    ParamWords words;
    const char* shortName;
};

inline constexpr GlobalWords kGlobalWords[] = {
    {kParamLinkLr, {"Link Side L-R", "link_lr", "link_lr"}, "Link LR"},
    {kParamLinkMl, {"Link Mid-Side L", "link_ml", "link_ml"}, "Link ML"},
    {kParamLinkMr, {"Link Mid-Side R", "link_mr", "link_mr"}, "Link MR"},
    {kParamInvertLr, {"Invert Side L-R", "invert_lr", "invert_lr"}, "Invert LR"},
    {kParamAutoGain, {"Auto Gain", "auto_gain", "auto_gain"}, "AutoGain"},
};

struct ParamName {
    std::string display; // "Side L Reverb Pre-Delay"
    std::string shortName; // empty but for the global switches
    std::string symbol; // "side_l_reverb_pre_delay"
    std::string presetKey; // "side_l_reverb_predelay"
};

// The spellings of parameter `index` (0..85). Built once; the reference stays valid.
const ParamName& paramName(int index);

} // namespace mirrafex
