#include "plugin/model/ParameterModel.hpp"

#include <array>
#include <cctype>

namespace mirrafex {
namespace {

struct BlockNames {
    const char* namePrefix;
    const char* symbolPrefix;
};
constexpr BlockNames kBlockNames[kNumChannels] = {{"Side L", "side_l"}, {"Mid", "mid"}, {"Side R", "side_r"}};

struct GlobalParam {
    int index;
    const char* name;
    const char* shortName;
    const char* symbol;
    float def;
};
constexpr GlobalParam kGlobals[] = {
    {kParamLinkLr, "Link Side L-R", "Link LR", "link_lr", 1.0f},
    {kParamLinkMl, "Link Mid-Side L", "Link ML", "link_ml", 0.0f},
    {kParamLinkMr, "Link Mid-Side R", "Link MR", "link_mr", 0.0f},
    {kParamInvertLr, "Invert Side L-R", "Invert LR", "invert_lr", 0.0f},
    {kParamAutoGain, "Auto Gain", "AutoGain", "auto_gain", 1.0f},
};

// "PRE-DLY" reads "Pre-Delay"; other labels keep their first letter and lower-case the rest.
std::string displayLabel(const char* label)
{
    const std::string text(label);
    if (text == "PRE-DLY")
        return "Pre-Delay";
    std::string out = text.substr(0, 1);
    for (size_t i = 1; i < text.size(); ++i)
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    return out;
}

std::string blockParamName(int position)
{
    if (position == kPosEffect)
        return "Effect";
    if (position == kPosVolume)
        return "Volume";
    if (position == kPosOn)
        return "On";
    const int type = (position - kPosFirstGroup) / 4 + 1;
    const int k = (position - kPosFirstGroup) % 4;
    const std::string typeLabel = kEffectTypeLabels[type];
    if (k == 0)
        return typeLabel + " Mix";
    if (type == kEffectPitch && k == 1)
        return "Pitch";
    return typeLabel + " " + displayLabel(kEffectParamSpecs[type][k - 1].label);
}

std::string symbolFromName(const std::string& name)
{
    std::string out;
    for (char c : name.substr(0, 63)) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 'A' && u <= 'Z')
            out += static_cast<char>(u - 'A' + 'a');
        else if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
            out += c;
        else
            out += '_';
    }
    return out;
}

ParameterInfo makeBlockParam(int index)
{
    const int block = (index - kFirstBlockParam) / kBlockSize;
    const int position = (index - kFirstBlockParam) % kBlockSize;
    const ParamSpec& spec = blockPositionSpec(position);
    const std::string name = blockParamName(position);

    ParameterInfo info;
    info.name = std::string(kBlockNames[block].namePrefix) + " " + name;
    info.symbol = std::string(kBlockNames[block].symbolPrefix) + "_" + symbolFromName(name);
    info.unit = spec.unit;
    info.min = spec.min;
    info.max = spec.max;
    info.def = spec.def;
    info.hints = kHintAutomatable;
    if (position == kPosEffect) {
        info.hints |= kHintInteger;
        info.enumLabels = kEffectTypeLabels;
        info.enumCount = kNumEffectTypes;
    } else if (position == kPosOn) {
        info.hints |= kHintBoolean | kHintInteger;
    } else if (position >= kPosFirstGroup) {
        if (spec.scale == kScaleInteger)
            info.hints |= kHintInteger;
        if (spec.scale == kScaleLog)
            info.hints |= kHintLogarithmic;
        if (position == controlPosition(kEffectFilter, 2)) {
            info.enumLabels = kFilterModeLabels;
            info.enumCount = 3;
        }
    }
    return info;
}

std::array<ParameterInfo, kNumParams> buildTable()
{
    std::array<ParameterInfo, kNumParams> table;
    for (int i = kFirstBlockParam; i < kParamAutoGain; ++i)
        table[i] = makeBlockParam(i);
    for (const GlobalParam& g : kGlobals) {
        ParameterInfo& info = table[g.index];
        info.name = g.name;
        info.shortName = g.shortName;
        info.symbol = g.symbol;
        info.min = 0.0f;
        info.max = 1.0f;
        info.def = g.def;
        info.hints = kHintAutomatable | kHintBoolean | kHintInteger;
    }
    return table;
}

const std::array<ParameterInfo, kNumParams>& table()
{
    static const std::array<ParameterInfo, kNumParams> instance = buildTable();
    return instance;
}

} // namespace

const ParameterInfo& parameterInfo(int index)
{
    return table()[static_cast<size_t>(index)];
}

int findParameterBySymbol(const std::string& symbol)
{
    for (int i = 0; i < kNumParams; ++i)
        if (table()[i].symbol == symbol)
            return i;
    return -1;
}

} // namespace mirrafex
