/*
 * Implements the helpers every region painter inherits: the text helpers set the NanoVG state and
 * draw, and each rounded-box helper begins a new path, adds one shape and fills or strokes it. The
 * least font size is fixed at construction from the context's transform at that moment, so a
 * painter has to be built after the editor's scale is applied.
 */
#include "ui/window/RegionPainter.hpp"

#include <algorithm>
#include <cmath>

namespace mirrafex {

using DGL_NAMESPACE::Color;
using DGL_NAMESPACE::NanoVG;

namespace {

// Window pixels per design unit: the scale of the transform the editor draws with.
float pixelsPerUnit(NanoVG& vg)
{
    // The length of the transform's first column is its x scale; a zero scale falls back to 1 so
    // the division below stays finite.
    float transform[6];
    vg.currentTransform(transform);
    const float scale = std::hypot(transform[0], transform[1]);
    return scale > 0.0f ? scale : 1.0f;
}

} // namespace

RegionPainter::RegionPainter(NanoVG& vg, const EditorState& state, const LinkedEditor& editor)
    : vg_(vg)
    , widgets_(vg)
    , state_(state)
    , editor_(editor)
    , minFontSize_(kMinTextPixels / pixelsPerUnit(vg))
{
}

void RegionPainter::font()
{
    // Looks the framework's built-in face up by name on each call.
    vg_.fontFaceId(vg_.findFont(NANOVG_DEJAVU_SANS_TTF));
}

void RegionPainter::fontSize(float size)
{
    // Example: at 0.5 pixels per unit the floor is 7 / 0.5 = 14 units, so a requested 8.5 draws at
    // 14; at 2 pixels per unit the floor is 3.5 and 8.5 stays.
    vg_.fontSize(std::max(size, minFontSize_));
}

void RegionPainter::align(int alignment)
{
    vg_.textAlign(alignment);
}

float RegionPainter::text(float x, float y, const char* string)
{
    return vg_.text(x, y, string, nullptr);
}

void RegionPainter::fillText(Color colour)
{
    vg_.fillColor(colour);
}

void RegionPainter::roundedRect(float x, float y, float w, float h, float r)
{
    vg_.beginPath();
    vg_.roundedRect(x, y, w, h, r);
}

void RegionPainter::fillRoundedRect(float x, float y, float w, float h, float r, Color colour)
{
    roundedRect(x, y, w, h, r);
    vg_.fillColor(colour);
    vg_.fill();
}

void RegionPainter::fillRoundedRectGradient(
    float x, float y, float w, float h, float r, float y0, float y1, Color top, Color bottom)
{
    roundedRect(x, y, w, h, r);
    vg_.fillPaint(vg_.linearGradient(0.0f, y0, 0.0f, y1, top, bottom));
    vg_.fill();
}

void RegionPainter::strokeRoundedRect(float x, float y, float w, float h, float r, Color colour)
{
    roundedRect(x, y, w, h, r);
    vg_.strokeColor(colour);
    vg_.strokeWidth(1.0f);
    vg_.stroke();
}

} // namespace mirrafex
