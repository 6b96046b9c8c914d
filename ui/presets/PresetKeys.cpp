/*
 * Maps parameter indices to preset-file keys taken from the parameter name table, and maps keys
 * back by a linear search.
 */
#include "ui/presets/PresetKeys.hpp"

#include "plugin/model/ParamNames.hpp"

#include <cstring>
#include <string>

namespace mirrafex {

const char* presetKey(int index)
{
    if (index < 0 || index >= kNumParams)
        return nullptr;
    return paramName(index).presetKey.c_str();
}

int findPresetKey(const char* text, std::size_t length)
{
    for (int i = 0; i < kNumParams; ++i) {
        const std::string& key = paramName(i).presetKey;
        // The size test rejects a prefix of a key and keeps memcmp within the key's bytes.
        if (key.size() == length && std::memcmp(key.data(), text, length) == 0)
            return i;
    }
    return -1;
}

} // namespace mirrafex
