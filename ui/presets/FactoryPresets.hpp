// The six presets built into the editor, listed before the user's own.
#pragma once

#include "ui/presets/PresetValues.hpp"

namespace mirrafex {

inline constexpr int kNumFactoryPresets = 6;

// Name of factory preset `number` (0..5); nullptr outside that range.
const char* factoryPresetName(int number);

// Values of factory preset `number` (0..5), already within every range.
PresetValues factoryPresetValues(int number);

// Number of the factory preset with exactly this name, or -1.
int findFactoryPreset(const char* name);

} // namespace mirrafex
