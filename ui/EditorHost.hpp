// The narrow seam through which the editor's logic reaches the host: parameter edits with their
// gestures, state values and repaint requests. The window implements it with the framework's
// services; tests record the calls.
#pragma once

#include <cstdint>

namespace mirrafex {

class EditorHost {
public:
    virtual ~EditorHost() = default;
    virtual void editParameter(uint32_t index, bool started) = 0;
    virtual void setParameterValue(uint32_t index, float value) = 0;
    virtual void setState(const char* key, const char* value) = 0;
    virtual void repaint() = 0;
};

} // namespace mirrafex
