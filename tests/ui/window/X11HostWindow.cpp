/*
 * Opens a display connection and maps one screen-sized window that the editor is embedded into.
 * The embedded editor is found as that window's first child: its size is read from there, it can
 * be resized there, and the host window's pixels are captured into a binary PPM file. If the
 * display cannot be opened, construction stops after the null check and destruction does nothing.
 */
#include "tests/ui/window/X11HostWindow.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

X11HostWindow::X11HostWindow()
    : display_(XOpenDisplay(nullptr))
{
    if (display_ == nullptr)
        return;
    const int screen = DefaultScreen(display_);
    // The window is as large as the screen, so any editor size fits inside it and a capture from
    // its top left corner covers the whole editor.
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0,
        static_cast<unsigned>(DisplayWidth(display_, screen)), static_cast<unsigned>(DisplayHeight(display_, screen)),
        0, 0, 0x303030);
    XMapWindow(display_, window_);
    // Syncing makes the window exist on the server before its handle is given to the editor for
    // embedding.
    XSync(display_, False);
}

X11HostWindow::~X11HostWindow()
{
    if (display_ == nullptr)
        return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

unsigned long X11HostWindow::findChild() const
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    ::Window child = 0;
    // XQueryTree lists children from the bottom of the stacking order, so with a single embedded
    // editor the first child is that editor; with no children the result stays 0.
    if (XQueryTree(display_, window_, &root, &parent, &children, &count) && count > 0)
        child = children[0];
    if (children != nullptr)
        XFree(children);
    return child;
}

void X11HostWindow::childSize(int& width, int& height) const
{
    // Zeroed first, so a missing child or a failed attribute query reports 0 x 0.
    width = height = 0;
    const ::Window child = findChild();
    XWindowAttributes attributes {};
    if (child != 0 && XGetWindowAttributes(display_, child, &attributes)) {
        width = attributes.width;
        height = attributes.height;
    }
}

void X11HostWindow::resizeChild(int width, int height)
{
    const ::Window child = findChild();
    if (child == 0)
        return;
    XResizeWindow(display_, child, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // The sync lets the new size reach the server before the next childSize or capture reads it.
    XSync(display_, False);
}

bool X11HostWindow::writePpm(int width, int height, const std::string& path) const
{
    // Flushes pending drawing so XGetImage reads what the editor has painted.
    XSync(display_, False);
    XImage* image = XGetImage(
        display_, window_, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        XDestroyImage(image);
        return false;
    }
    // Binary PPM header: magic P6, then width and height, then the maximum sample value 255; the
    // body is 3 bytes per pixel, row by row.
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Red is taken from bits 16 to 23 of the pixel value, green from bits 8 to 15 and blue
            // from bits 0 to 7.
            const unsigned char rgb[3] = {static_cast<unsigned char>((pixel >> 16) & 0xff),
                static_cast<unsigned char>((pixel >> 8) & 0xff), static_cast<unsigned char>(pixel & 0xff)};
            std::fwrite(rgb, 1, 3, file);
        }
    }
    XDestroyImage(image);
    // Success depends on fclose, so a failed final flush of the file counts as a failure.
    return std::fclose(file) == 0;
}
