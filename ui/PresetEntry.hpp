// One row of the preset list: a factory preset or a user preset file.
#pragma once

#include <string>

namespace mirrafex {

struct PresetEntry {
    std::string name; // UTF-8
    bool factory = false;
};

} // namespace mirrafex
