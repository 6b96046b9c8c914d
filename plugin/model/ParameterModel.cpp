/*
 * Builds, on first use, a table describing every one of the kNumParams parameters to the host, and
 * answers lookups into it by index and by symbol. makeParameter decodes each index with addressOf
 * and takes its names from paramName. Global switches get a fixed 0..1 boolean range and
 * defaultParamValue's default. Channel parameters copy unit, range and default from paramSpec,
 * take hints from channelParamHints, and get value labels when they are the Effect selector or
 * Filter Mode.
 */
#include "plugin/model/ParameterModel.hpp"

#include "plugin/model/ParamNames.hpp"

#include <array>
#include <iterator>

namespace mirrafex {
namespace {

std::vector<const char*> effectTypeLabels()
{
    std::vector<const char*> labels;
    for (const ParamWords& effect : kEffectWords)
        labels.push_back(effect.display);
    return labels;
}

uint32_t channelParamHints(const ParamAddress& address, const ParamSpec& spec)
{
    switch (address.kind) {
    case ParamKind::kEffectType:
        return kHintAutomatable | kHintInteger;
    case ParamKind::kOn:
        return kHintAutomatable | kHintBoolean | kHintInteger;
    case ParamKind::kVolume:
        return kHintAutomatable;
    // Hints follow the spec's scale. For example, Filter CUTOFF (kScaleLog) gets 0x01 | 0x08 =
    // 0x09, and Filter MODE (kScaleInteger) gets 0x01 | 0x04 = 0x05.
    default: // a mix or an effect's control
        return kHintAutomatable | (spec.scale == kScaleInteger ? kHintInteger : 0u)
            | (spec.scale == kScaleLog ? kHintLogarithmic : 0u);
    }
}

ParameterInfo makeParameter(int index)
{
    const ParamAddress address = addressOf(index);
    const ParamName& name = paramName(index);
    ParameterInfo info;
    info.name = name.display;
    info.shortName = name.shortName;
    info.symbol = name.symbol;
    if (address.kind == ParamKind::kGlobal) {
        // The switches state their range and default here: link_lr starts on although the
        // editor's kLinkSpec defaults to off.
        info.min = 0.0f;
        info.max = 1.0f;
        info.def = defaultParamValue(index);
        info.hints = kHintAutomatable | kHintBoolean | kHintInteger;
        return info;
    }
    const ParamSpec& spec = paramSpec(index);
    info.unit = spec.unit;
    info.min = spec.min;
    info.max = spec.max;
    info.def = spec.def;
    info.hints = channelParamHints(address, spec);
    if (address.kind == ParamKind::kEffectType)
        info.enumLabels = effectTypeLabels();
    else if (address.kind == ParamKind::kControl && address.effect == kEffectFilter && address.control == 2)
        info.enumLabels.assign(std::begin(kFilterModeLabels), std::end(kFilterModeLabels));
    return info;
}

std::array<ParameterInfo, kNumParams> buildTable()
{
    std::array<ParameterInfo, kNumParams> table;
    for (int i = 0; i < kNumParams; ++i)
        table[i] = makeParameter(i);
    return table;
}

const std::array<ParameterInfo, kNumParams>& table()
{
    // The function-local static is built once, on the first call, with thread-safe initialisation.
    // References handed out by parameterInfo therefore stay valid for the rest of the program.
    static const std::array<ParameterInfo, kNumParams> instance = buildTable();
    return instance;
}

} // namespace

const ParameterInfo& parameterInfo(int index)
{
    // There is no range check, so index must lie in 0..kNumParams-1.
    return table()[static_cast<size_t>(index)];
}

int findParameterBySymbol(const std::string& symbol)
{
    // This is a linear scan over the table. The lowest index wins if two parameters share a
    // symbol.
    for (int i = 0; i < kNumParams; ++i)
        if (table()[i].symbol == symbol)
            return i;
    return -1;
}

} // namespace mirrafex
