// The 86 plug-in parameters as hosts must see them, written out independently of the plug-in's
// own tables: names, short names, units, symbols, ranges, defaults and value kinds.
#pragma once

#include <string>
#include <vector>

namespace mirrafex::vst3test {

enum class ValueKind { Continuous, Boolean, Integer, List };

struct ExpectedParameter {
    std::string name;
    std::string shortName;
    std::string unit;
    std::string symbol;
    double min;
    double max;
    double def;
    ValueKind kind;
    std::vector<std::string> labels; // list entries, value n labelled labels[n]
};

const std::vector<ExpectedParameter>& expectedParameters();

} // namespace mirrafex::vst3test
