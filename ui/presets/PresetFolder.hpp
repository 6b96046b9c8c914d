// Where user presets live: <per-user data folder>/VORDEL92/Mirrafex/Presets, one file
// "<name>.mxp" per preset.
#pragma once

#include <string>
#include <vector>

namespace mirrafex {

inline constexpr const char* kPresetExtension = ".mxp";

class PresetFolder {
public:
    // The folder's path, empty when the environment names no per-user data folder. With
    // `create`, the missing levels are made first (errors ignored: the following open fails).
    static std::string locate(bool create);

    // Names of the user presets in `folder`, sorted by their UTF-8 bytes (upper case first).
    static std::vector<std::string> listNames(const std::string& folder);

    static std::string filePath(const std::string& folder, const std::string& name);
};

} // namespace mirrafex
