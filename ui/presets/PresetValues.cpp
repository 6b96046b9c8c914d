#include "ui/presets/PresetValues.hpp"

#include <cmath>

namespace mirrafex {
namespace {

const ParamSpec& specOfIndex(int index)
{
    if (index < kFirstBlockParam)
        return kLinkSpec;
    if (index == kParamAutoGain)
        return kAutoGainSpec;
    return blockPositionSpec((index - kFirstBlockParam) % kBlockSize);
}

} // namespace

PresetValues basePresetValues()
{
    PresetValues values {};
    for (int i = 0; i < kNumParams; ++i)
        values[i] = defaultParamValue(i);
    values[kParamLinkLr] = 1.0f;
    values[kParamLinkMl] = 0.0f;
    values[kParamLinkMr] = 0.0f;
    values[kParamInvertLr] = 0.0f;
    values[kParamAutoGain] = 1.0f;
    return values;
}

PresetValues cleanPresetValues(const PresetValues& values)
{
    PresetValues cleaned {};
    for (int i = 0; i < kNumParams; ++i) {
        const ParamSpec& spec = specOfIndex(i);
        // fmin first: it returns the number when the other argument is NaN.
        float value = std::fmax(spec.min, std::fmin(spec.max, values[i]));
        if (spec.scale == kScaleInteger)
            value = std::round(value);
        cleaned[i] = value;
    }
    return cleaned;
}

} // namespace mirrafex
