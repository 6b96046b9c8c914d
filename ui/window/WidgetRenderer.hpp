// Drawing routines for the editor's controls: knob, push button, divider, link line, link
// button, popup box and the pixel-font logo. Stateless; every call builds its paths anew in the
// 900 x 700 design space set up by the window.
#pragma once

#include "NanoVG.hpp"
#include "ui/window/Palette.hpp"

namespace mirrafex {

// Colour of the palette with an alpha, as the framework's drawing context takes it.
DGL_NAMESPACE::Color rgba(Rgb colour, float alpha = 1.0f);

struct KnobLook {
    bool bipolar = false;
    bool enabled = true;
    bool linked = false;
    bool hovered = false;
    bool dragged = false;
};

class WidgetRenderer {
public:
    explicit WidgetRenderer(DGL_NAMESPACE::NanoVG& vg)
        : vg_(vg)
    {
    }

    // v: knob position 0..1, or 2 * position - 1 for a bipolar control.
    void drawKnob(float cx, float cy, float trackRadius, float capRadius, float v, const KnobLook& look,
        const KnobPalette& palette);
    void drawButton(float x, float y, float w, float h, bool hovered, bool active);
    void drawDivider(float x0, float x1, float y);
    void drawLinkLine(float x1, float y1, float x2, float y2, bool direct, bool indirect, Rgb a, Rgb b);
    // (dx, dy): the direction of the on-state gradient from colour A to colour B.
    void drawLinkButton(
        float cx, float cy, float r, bool on, bool indirect, bool hovered, Rgb a, Rgb b, float dx, float dy);
    void drawPopupBox(float x, float y, float w, float h);
    void drawPixelText(float x, float y, float pixelSize, const char* text, DGL_NAMESPACE::Color colour);

private:
    void strokeArc(float cx, float cy, float r, float from, float to, DGL_NAMESPACE::Color colour, float width);
    void strokeLine(float x0, float y0, float x1, float y1);
    void fillCircle(float cx, float cy, float r, const DGL_NAMESPACE::NanoVG::Paint& paint);
    void drawKnobCap(float cx, float cy, float trackRadius, float capRadius, const KnobPalette& palette);
    void drawKnobPointer(float cx, float cy, float trackRadius, float capRadius, float v, const KnobLook& look,
        const KnobPalette& palette);

    DGL_NAMESPACE::NanoVG& vg_;
};

} // namespace mirrafex
