// One raw parameter value, addressed by its index in the parameter model.
#pragma once

namespace mirrafex {

struct ParameterChange {
    int index = 0;
    // Stored as given, unclamped, the way a host stores a value; the engine interprets it.
    float value = 0.0f;
};

} // namespace mirrafex
