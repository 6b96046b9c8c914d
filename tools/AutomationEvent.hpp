// A parameter change that arrives during a render, like host automation.
#pragma once

#include "tools/ParameterChange.hpp"

namespace mirrafex {

struct AutomationEvent {
    // Input time in seconds; the change lands at the first host block starting at or after it.
    double seconds = 0.0;
    ParameterChange change;
};

} // namespace mirrafex
