// Host-facing description of the 86 parameters: names, symbols, units, ranges and hints, read
// from the ParamSpec tables and the parameters' names. Framework-free so the renderer and tests
// can use it.
#pragma once

#include "plugin/model/ParamSpecs.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace mirrafex {

// Hint bits, valued as the framework's parameter hints.
inline constexpr uint32_t kHintAutomatable = 0x01;
inline constexpr uint32_t kHintBoolean = 0x02;
inline constexpr uint32_t kHintInteger = 0x04;
inline constexpr uint32_t kHintLogarithmic = 0x08;

struct ParameterInfo {
    std::string name;
    std::string shortName;
    std::string symbol;
    std::string unit;
    float min = 0.0f;
    float max = 1.0f;
    float def = 0.0f;
    uint32_t hints = kHintAutomatable;
    // Labels of a restricted list of values (Effect, Filter Mode), value n labelled enumLabels[n];
    // empty for the other parameters.
    std::vector<const char*> enumLabels;
};

// Description of parameter `index` (0..85). Built once; the reference stays valid.
const ParameterInfo& parameterInfo(int index);

// Index of the parameter with this symbol, or -1.
int findParameterBySymbol(const std::string& symbol);

} // namespace mirrafex
