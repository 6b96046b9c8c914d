#include "ui/window/RegionPainter.hpp"

namespace mirrafex {

using DGL_NAMESPACE::Color;
using DGL_NAMESPACE::NanoVG;

RegionPainter::RegionPainter(NanoVG& vg, const EditorState& state, const LinkedEditor& editor)
    : vg_(vg)
    , widgets_(vg)
    , state_(state)
    , editor_(editor)
{
}

void RegionPainter::font()
{
    vg_.fontFaceId(vg_.findFont(NANOVG_DEJAVU_SANS_TTF));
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
