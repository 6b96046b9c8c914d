#include "ui/presets/PresetValues.hpp"

#include <cmath>

namespace mirrafex {

PresetValues basePresetValues()
{
    PresetValues values {};
    for (int i = 0; i < kNumParams; ++i)
        values[i] = defaultParamValue(i);
    return values;
}

PresetValues cleanPresetValues(const PresetValues& values)
{
    PresetValues cleaned {};
    for (int i = 0; i < kNumParams; ++i) {
        const ParamSpec& spec = paramSpec(i);
        // fmin first: it returns the number when the other argument is NaN.
        float value = std::fmax(spec.min, std::fmin(spec.max, values[i]));
        if (spec.scale == kScaleInteger)
            value = std::round(value);
        cleaned[i] = value;
    }
    return cleaned;
}

} // namespace mirrafex
