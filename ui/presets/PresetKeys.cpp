#include "ui/presets/PresetKeys.hpp"

#include "plugin/model/ParamSpecs.hpp"

#include <array>
#include <cctype>
#include <cstring>
#include <string>

namespace mirrafex {
namespace {

constexpr const char* kGlobalKeys[] = {"link_lr", "link_ml", "link_mr", "invert_lr"};
constexpr const char* kAutoGainKey = "auto_gain";
constexpr const char* kChannelPrefixes[kNumChannels] = {"side_l", "mid", "side_r"};
constexpr const char* kFixedSuffixes[] = {"_type", "_vol", "_on"};
constexpr const char* kEffectWords[kNumEffectTypes] = {"", "pitch", "filter", "amp", "reverb", "delay", "phaser"};

// A control label as a key word: lower case, "-" as "_"; the pre-delay label reads "predelay".
std::string labelWord(const char* label)
{
    if (std::strcmp(label, "PRE-DLY") == 0)
        return "predelay";
    std::string word;
    for (const char* c = label; *c != '\0'; ++c)
        word += *c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return word;
}

std::string blockKey(int channel, int position)
{
    const std::string prefix = kChannelPrefixes[channel];
    if (position < kPosFirstGroup)
        return prefix + kFixedSuffixes[position];
    const int type = (position - kPosFirstGroup) / 4 + 1;
    const int control = (position - kPosFirstGroup) % 4;
    const std::string word = control == 0 ? "mix" : labelWord(kEffectParamSpecs[type][control - 1].label);
    return prefix + "_" + kEffectWords[type] + "_" + word;
}

std::array<std::string, kNumParams> buildKeys()
{
    std::array<std::string, kNumParams> keys;
    for (int i = 0; i < kFirstBlockParam; ++i)
        keys[i] = kGlobalKeys[i];
    for (int i = kFirstBlockParam; i < kParamAutoGain; ++i)
        keys[i] = blockKey((i - kFirstBlockParam) / kBlockSize, (i - kFirstBlockParam) % kBlockSize);
    keys[kParamAutoGain] = kAutoGainKey;
    return keys;
}

const std::array<std::string, kNumParams>& keys()
{
    static const std::array<std::string, kNumParams> table = buildKeys();
    return table;
}

} // namespace

const char* presetKey(int index)
{
    if (index < 0 || index >= kNumParams)
        return nullptr;
    return keys()[index].c_str();
}

int findPresetKey(const char* text, std::size_t length)
{
    for (int i = 0; i < kNumParams; ++i) {
        const std::string& key = keys()[i];
        if (key.size() == length && std::memcmp(key.data(), text, length) == 0)
            return i;
    }
    return -1;
}

} // namespace mirrafex
