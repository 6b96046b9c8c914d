// What input handling needs of the window beyond the host seam: its size, the display scale,
// resizing, keyboard focus and a monotonic clock. The window implements it with the framework;
// tests drive the controllers with a fake window and a clock of their own.
#pragma once

#include <cstdint>

namespace mirrafex {

class WindowServices {
public:
    virtual ~WindowServices() = default;
    virtual int windowWidth() const = 0;
    virtual int windowHeight() const = 0;
    // The display scale factor as the framework reports it.
    virtual double scaleFactor() const = 0;
    virtual void setWindowSize(int width, int height) = 0;
    virtual void focusKeyboard() = 0;
    virtual int64_t monotonicNanoseconds() const = 0;
};

} // namespace mirrafex
