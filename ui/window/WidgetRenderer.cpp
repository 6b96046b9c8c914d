/*
 * Draws the editor's reusable widgets on the NanoVG context: knobs, buttons, dividers, link lines
 * and buttons, popup boxes and pixel text. Knob sizes come from KnobGeometry, built from the track
 * and cap radii; drawKnob layers the track, the value arc, the cap from drawKnobCap, a linked ring
 * and the pointer from drawKnobPointer, each painting over the one before. Several methods set
 * stroke colour, width or line cap and leave them set, so later drawing that depends on that state
 * has to set it again.
 */
#include "ui/window/WidgetRenderer.hpp"

#include "ui/DashPattern.hpp"
#include "ui/KnobGeometry.hpp"
#include "ui/PixelFont.hpp"

#include <algorithm>
#include <cmath>

namespace mirrafex {

using DGL_NAMESPACE::Color;
using DGL_NAMESPACE::NanoVG;

namespace {

// Degrees to radians, for the link button's arc.
constexpr float kDegree = 3.14159265f / 180.0f;
constexpr Rgb kTrackLine {40, 44, 52};
constexpr Rgb kLinkedTrackLine {58, 63, 74};
constexpr Rgb kButtonActiveTop {236, 168, 124};
constexpr Rgb kButtonActiveBottom {176, 112, 76};
constexpr Rgb kButtonTop {54, 58, 68};
constexpr Rgb kButtonBottom {28, 30, 37};
constexpr Rgb kLinkIconOn {18, 20, 24};
constexpr Rgb kPopupTop {44, 47, 57};
constexpr Rgb kPopupBottom {30, 32, 39};

} // namespace

// A NanoVG colour from an 8-bit palette entry and an alpha from 0 to 1.
Color rgba(Rgb colour, float alpha)
{
    return Color(colour.r, colour.g, colour.b, alpha);
}

void WidgetRenderer::strokeArc(float cx, float cy, float r, float from, float to, Color colour, float width)
{
    vg_.beginPath();
    // Angles are in radians; NanoVG::CW sweeps clockwise from from to to.
    vg_.arc(cx, cy, r, from, to, NanoVG::CW);
    vg_.strokeColor(colour);
    vg_.strokeWidth(width);
    vg_.lineCap(NanoVG::ROUND);
    vg_.stroke();
}

// Strokes with whatever colour, width and cap the caller set last.
void WidgetRenderer::strokeLine(float x0, float y0, float x1, float y1)
{
    vg_.beginPath();
    vg_.moveTo(x0, y0);
    vg_.lineTo(x1, y1);
    vg_.stroke();
}

void WidgetRenderer::fillCircle(float cx, float cy, float r, const NanoVG::Paint& paint)
{
    vg_.beginPath();
    vg_.circle(cx, cy, r);
    vg_.fillPaint(paint);
    vg_.fill();
}

void WidgetRenderer::drawKnob(
    float cx, float cy, float trackRadius, float capRadius, float v, const KnobLook& look, const KnobPalette& palette)
{
    const KnobGeometry geometry(trackRadius, capRadius);
    const float a0 = KnobGeometry::kSweepStart;
    const float a1 = KnobGeometry::kSweepEnd;

    // Three strokes of the whole sweep: a dark bed, a faint highlight one unit lower that shows
    // under its bottom edge, and a thin line, lighter when linked.
    strokeArc(cx, cy, trackRadius, a0, a1, rgba(kFieldColor), geometry.trackWidth());
    strokeArc(cx, cy + 1.0f, trackRadius, a0, a1, rgba(kWhite, 0.05f), geometry.trackWidth());
    strokeArc(
        cx, cy, trackRadius, a0, a1, rgba(look.linked ? kLinkedTrackLine : kTrackLine), geometry.trackLineWidth());

    // valueArc decides from the value, bipolar and enabled whether an arc shows and where it runs;
    // a wide faint glow goes under the narrow solid line.
    const ArcSpan arc = KnobGeometry::valueArc(v, look.bipolar, look.enabled);
    if (arc.visible) {
        strokeArc(cx, cy, trackRadius, arc.from, arc.to, rgba(palette.arc, 0.16f), geometry.glowWidth());
        strokeArc(cx, cy, trackRadius, arc.from, arc.to, rgba(palette.arc), geometry.trackLineWidth());
    }

    drawKnobCap(cx, cy, trackRadius, capRadius, palette);

    // A ring 1.5 units outside the cap marks a linked knob, brighter when hovered.
    if (look.linked) {
        vg_.beginPath();
        vg_.circle(cx, cy, capRadius + 1.5f);
        vg_.strokeColor(rgba(palette.arc, look.hovered ? 0.85f : 0.5f));
        vg_.strokeWidth(geometry.isSmall() ? 1.2f : 1.4f);
        vg_.stroke();
    }
    drawKnobPointer(cx, cy, trackRadius, capRadius, v, look, palette);
}

void WidgetRenderer::drawKnobCap(float cx, float cy, float trackRadius, float capRadius, const KnobPalette& palette)
{
    // ratio is the track radius against 52 units; the shadow scales with it but is floored.
    // Example: track radius 26 gives ratio 0.5, a drop of max(3, 3.5) = 3.5 and a spread of max(7,
    // 8) = 8.
    const float ratio = trackRadius / 52.0f;
    const KnobGeometry geometry(trackRadius, capRadius);

    const float shadowDy = std::max(3.0f, 7.0f * ratio);
    const float spread = std::max(7.0f, 16.0f * ratio);
    fillCircle(cx, cy + shadowDy, capRadius + spread + 2.0f,
        vg_.radialGradient(
            cx, cy + shadowDy, 0.8f * capRadius, capRadius + spread, rgba(kBlack, 0.62f), rgba(kBlack, 0.0f)));

    const float rimOffset = std::max(1.6f, 3.0f * ratio);
    // The rim is a circle half a unit larger set rimOffset below, so only its lower edge shows
    // under the cap drawn next.
    fillCircle(cx, cy + rimOffset, capRadius + 0.5f,
        vg_.linearGradient(
            cx, cy - capRadius, cx, cy + capRadius + rimOffset, rgba(palette.rimTop), rgba(palette.rimBottom)));
    fillCircle(cx, cy, capRadius,
        vg_.linearGradient(cx, cy - capRadius, cx, cy + capRadius, rgba(palette.capTop), rgba(palette.capBottom)));

    // A highlight ring fading from 0.42 white at the top to clear just below the centre.
    vg_.beginPath();
    vg_.circle(cx, cy, capRadius - 0.75f);
    vg_.strokePaint(
        vg_.linearGradient(cx, cy - capRadius, cx, cy + 0.1f * capRadius, rgba(kWhite, 0.42f), rgba(kWhite, 0.0f)));
    vg_.strokeWidth(geometry.isSmall() ? 1.2f : 1.5f);
    vg_.stroke();

    // The inner face, edged dark at the top and faintly light at the bottom so it reads as
    // recessed.
    const float inner = geometry.innerRadius();
    fillCircle(cx, cy, inner,
        vg_.linearGradient(cx, cy - inner, cx, cy + inner, rgba(palette.faceTop), rgba(palette.faceBottom)));
    vg_.beginPath();
    vg_.circle(cx, cy, inner);
    vg_.strokePaint(vg_.linearGradient(cx, cy - inner, cx, cy + inner, rgba(kBlack, 0.5f), rgba(kWhite, 0.1f)));
    vg_.strokeWidth(geometry.isSmall() ? 1.0f : 1.2f);
    vg_.stroke();
}

void WidgetRenderer::drawKnobPointer(
    float cx, float cy, float trackRadius, float capRadius, float v, const KnobLook& look, const KnobPalette& palette)
{
    const KnobGeometry geometry(trackRadius, capRadius);
    const float ratio = trackRadius / 52.0f;
    const float angle = KnobGeometry::pointerAngle(v, look.bipolar);
    const float ux = std::cos(angle);
    const float uy = std::sin(angle);
    const Color colourB = rgba(look.enabled ? palette.arc : palette.pointer);
    // Small knobs draw the pointer in palette.pointer when idle; larger ones use colourB, the arc
    // colour while enabled.
    const Color colourA = geometry.isSmall() ? rgba(palette.pointer) : colourB;
    const float outer = geometry.pointerOuterRadius();
    const float innerEnd = geometry.pointerInnerRadius();
    const float width = geometry.isSmall() ? 2.4f : 3.0f;

    vg_.lineCap(NanoVG::ROUND);
    // While dragged, a wide faint line in colourB goes down first, then the pointer on top in
    // colourA blended 0.55 toward white.
    if (look.dragged) {
        Color glow = colourB;
        glow.alpha = 0.3f;
        vg_.strokeColor(glow);
        // The glow grows with ratio but never below half: at ratio 0.25 it is 2.5 units plus the
        // pointer width.
        vg_.strokeWidth(5.0f * std::max(0.5f, ratio) + width);
        strokeLine(cx + ux * innerEnd, cy + uy * innerEnd, cx + ux * outer, cy + uy * outer);
        vg_.strokeColor(Color(colourA, rgba(kWhite), 0.55f));
    } else {
        vg_.strokeColor(colourA);
    }
    vg_.strokeWidth(width);
    strokeLine(cx + ux * innerEnd, cy + uy * innerEnd, cx + ux * outer, cy + uy * outer);

    // A dragged knob also gets a halo where the pointer's direction meets the track: a 22-unit
    // coloured glow, a 9-unit white glow and a solid dot, all scaled by lineScale.
    if (!look.dragged)
        return;
    const float s1 = geometry.lineScale();
    const float mx = cx + trackRadius * ux;
    const float my = cy + trackRadius * uy;
    Color haloInner = colourB;
    haloInner.alpha = 0.55f;
    Color haloOuter = colourB;
    haloOuter.alpha = 0.0f;
    fillCircle(mx, my, 22.0f * s1, vg_.radialGradient(mx, my, 1.0f, 22.0f * s1, haloInner, haloOuter));
    fillCircle(mx, my, 9.0f * s1, vg_.radialGradient(mx, my, 1.0f, 9.0f * s1, rgba(kWhite, 0.85f), rgba(kWhite, 0.0f)));
    vg_.beginPath();
    vg_.circle(mx, my, 2.6f * s1);
    vg_.fillColor(rgba(kWhite));
    vg_.fill();
}

void WidgetRenderer::drawButton(float x, float y, float w, float h, bool hovered, bool active)
{
    vg_.beginPath();
    vg_.roundedRect(x, y + 1.5f, w, h, 5.0f);
    vg_.fillColor(rgba(kBlack, 0.45f));
    vg_.fill();

    // Active wins over hovered; hover only lightens the top of an inactive button.
    const Rgb top = active ? kButtonActiveTop : hovered ? kToggleHoverTop : kButtonTop;
    const Rgb bottom = active ? kButtonActiveBottom : kButtonBottom;
    vg_.beginPath();
    vg_.roundedRect(x, y, w, h, 5.0f);
    vg_.fillPaint(vg_.linearGradient(0.0f, y, 0.0f, y + h, rgba(top), rgba(bottom)));
    vg_.fill();

    vg_.beginPath();
    vg_.roundedRect(x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, 4.5f);
    vg_.strokeColor(rgba(kWhite, hovered ? 0.32f : 0.14f));
    vg_.strokeWidth(1.0f);
    vg_.stroke();
}

void WidgetRenderer::drawDivider(float x0, float x1, float y)
{
    // A dark line with a faint light line one unit below reads as a groove.
    vg_.strokeWidth(1.0f);
    vg_.strokeColor(rgba(kBlack, 0.55f));
    strokeLine(x0, y, x1, y);
    vg_.strokeColor(rgba(kWhite, 0.06f));
    strokeLine(x0, y + 1.0f, x1, y + 1.0f);
}

void WidgetRenderer::drawLinkLine(float x1, float y1, float x2, float y2, bool direct, bool indirect, Rgb a, Rgb b)
{
    vg_.lineCap(NanoVG::ROUND);
    // A direct link is solid, opaque and 2.5 wide; an indirect one has the same gradient at 0.4
    // alpha and 1.5 wide; with neither the line is dashed in faint white.
    if (direct || indirect) {
        const float alpha = direct ? 1.0f : 0.4f;
        vg_.strokePaint(vg_.linearGradient(x1, y1, x2, y2, rgba(a, alpha), rgba(b, alpha)));
        vg_.strokeWidth(direct ? 2.5f : 1.5f);
        strokeLine(x1, y1, x2, y2);
        return;
    }
    vg_.beginPath();
    // Each dash from forEachDash becomes a sub-path of one path, stroked once.
    forEachDash(x1, y1, x2, y2, [this](float dx0, float dy0, float dx1, float dy1) {
        vg_.moveTo(dx0, dy0);
        vg_.lineTo(dx1, dy1);
    });
    vg_.strokeColor(rgba(kWhite, 0.13f));
    vg_.strokeWidth(1.5f);
    vg_.stroke();
}

void WidgetRenderer::drawLinkButton(
    float cx, float cy, float r, bool on, bool indirect, bool hovered, Rgb a, Rgb b, float dx, float dy)
{
    // A fixed 20-unit soft shadow 3 units below, independent of r.
    fillCircle(
        cx, cy + 3.0f, 20.0f, vg_.radialGradient(cx, cy + 3.0f, 12.0f, 20.0f, rgba(kBlack, 0.55f), rgba(kBlack, 0.0f)));

    // dx and dy set the gradient's direction across the button: (1, 0) runs from a on the left to
    // b on the right.
    const auto directionGradient = [&](float alpha) {
        return vg_.linearGradient(cx - r * dx, cy - r * dy, cx + r * dx, cy + r * dy, rgba(a, alpha), rgba(b, alpha));
    };
    fillCircle(cx, cy, r,
        on ? directionGradient(1.0f)
           : vg_.linearGradient(
               cx, cy - r, cx, cy + r, rgba(hovered ? kToggleHoverTop : kButtonTop), rgba(kButtonBottom)));

    // A faint arc over the top of the button, from 200 to 340 degrees, brighter when on.
    strokeArc(cx, cy, 14.0f, 200.0f * kDegree, 340.0f * kDegree, rgba(kWhite, on ? 0.45f : 0.16f), 1.0f);

    vg_.beginPath();
    vg_.circle(cx, cy, r);
    vg_.strokeWidth(1.2f);
    // Outline: white when on, the direction gradient at 0.6 when only indirectly linked, otherwise
    // dim white.
    if (on)
        vg_.strokeColor(rgba(kWhite, hovered ? 0.55f : 0.25f));
    else if (indirect)
        vg_.strokePaint(directionGradient(0.6f));
    else
        vg_.strokeColor(rgba(kWhite, hovered ? 0.4f : 0.18f));
    vg_.stroke();

    const Rgb icon = on ? kLinkIconOn : hovered ? kTextColor : kDimTextColor;
    // Two 10 x 7 links with centres gap units either side of the middle: at 3.2 they overlap when
    // on, at 5.6 they stand 1.2 units apart when off.
    const float gap = on ? 3.2f : 5.6f;
    vg_.strokeColor(rgba(icon));
    vg_.strokeWidth(1.8f);
    for (float side : {-1.0f, 1.0f}) {
        vg_.beginPath();
        vg_.roundedRect(cx - 5.0f + side * gap, cy - 3.5f, 10.0f, 7.0f, 3.5f);
        vg_.stroke();
    }
}

void WidgetRenderer::drawPopupBox(float x, float y, float w, float h)
{
    vg_.beginPath();
    // The shadow path reaches 6 units past each side and 14 below; boxGradient fades it from 0.6
    // black around the box, shifted 4 down, to clear.
    vg_.roundedRect(x - 6.0f, y - 2.0f, w + 12.0f, h + 14.0f, 10.0f);
    vg_.fillPaint(vg_.boxGradient(x, y + 4.0f, w, h, 8.0f, 14.0f, rgba(kBlack, 0.6f), rgba(kBlack, 0.0f)));
    vg_.fill();

    vg_.beginPath();
    vg_.roundedRect(x, y, w, h, 6.0f);
    vg_.fillPaint(vg_.linearGradient(0.0f, y, 0.0f, y + h, rgba(kPopupTop), rgba(kPopupBottom)));
    vg_.fill();

    vg_.beginPath();
    vg_.roundedRect(x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, 5.5f);
    vg_.strokeColor(rgba(kWhite, 0.16f));
    vg_.strokeWidth(1.0f);
    vg_.stroke();
}

void WidgetRenderer::drawPixelText(float x, float y, float pixelSize, const char* text, Color colour)
{
    // forEachPixelSquare gives each lit square of the text; all go into one path and take a single
    // fill.
    vg_.beginPath();
    forEachPixelSquare(x, y, pixelSize, text, [this](float px, float py, float size) { vg_.rect(px, py, size, size); });
    vg_.fillColor(colour);
    vg_.fill();
}

} // namespace mirrafex
