// The two states the plug-in declares for its editor. Hosts store them in projects by their keys,
// so the keys never change.
#pragma once

namespace mirrafex {

struct StateSpec {
    const char* key;
    const char* defaultValue;
    const char* label;
};

// The window size relative to the design size (SizePersistence).
inline constexpr StateSpec kScaleState {"ui_scale", "1", "UI Scale"};
// The name of the current preset (PresetController).
inline constexpr StateSpec kPresetState {"preset_name", "Init", "Preset Name"};

// In the order the plug-in declares them.
inline constexpr StateSpec kStateSpecs[] = {kScaleState, kPresetState};
inline constexpr int kNumStates = sizeof(kStateSpecs) / sizeof(kStateSpecs[0]);

} // namespace mirrafex
