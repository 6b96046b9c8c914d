// The host side of the harness: a plain X11 window that the editor embeds into. Kept apart from
// the framework's headers, whose Window class clashes with X11's.
#pragma once

#include <cstdint>
#include <string>

class X11HostWindow {
public:
    X11HostWindow(); // covers the whole screen
    ~X11HostWindow();
    X11HostWindow(const X11HostWindow&) = delete;
    X11HostWindow& operator=(const X11HostWindow&) = delete;

    bool isOpen() const { return display_ != nullptr; }
    uintptr_t handle() const { return window_; }
    // Size of the embedded editor window (the host window's first child), 0 x 0 when none.
    void childSize(int& width, int& height) const;
    void resizeChild(int width, int height);
    // Writes the top-left width x height pixels of the host window as a binary PPM.
    bool writePpm(int width, int height, const std::string& path) const;

private:
    unsigned long findChild() const;

    struct _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
};
