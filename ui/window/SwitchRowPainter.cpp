/*
 * Paints the switch row: paint draws the sides link bracket and its button, then the invert and
 * auto gain toggles, while paintMidLinkButtons is a separate call for the buttons drawn over the
 * panels. Each on or off state is a linked editor parameter value compared against 0.5, and each
 * hover flag comes from EditorState. Both toggles share one look: a shadow 1.5 units down, a
 * gradient body and an edge inset half a unit.
 */
#include "ui/window/SwitchRowPainter.hpp"

namespace mirrafex {

using DGL_NAMESPACE::Color;
using DGL_NAMESPACE::NanoVG;
using namespace layout;

void SwitchRowPainter::paint()
{
    paintSidesLink();
    paintInvertToggle();
    paintAutoGainToggle();
}

// A bracket from the tops of the two side panels to the button between them.
void SwitchRowPainter::paintSidesLink()
{
    const Circle button = kLinkButtons[0].drawn;
    const bool sidesOn = editor_.value(kParamLinkLr) > 0.5f;
    // Joined only through the two mid links.
    const bool sidesIndirect = !sidesOn && editor_.linkGroup(0)[2] != 0;
    const float left = kPanelCenterX[0];
    const float right = kPanelCenterX[2];
    const float panelTop = kPanel.y - 4.0f;
    const float gap = button.r + 7.0f;
    // Two drops from just above each side panel's top, at its centre, down to the button's height,
    // then two horizontals that stop gap units short of the button, the radius plus 7.
    const float bracket[4][4] = {{left, panelTop, left, button.cy}, {right, panelTop, right, button.cy},
        {left, button.cy, button.cx - gap, button.cy}, {button.cx + gap, button.cy, right, button.cy}};
    for (const auto& line : bracket)
        widgets_.drawLinkLine(line[0], line[1], line[2], line[3], sidesOn, sidesIndirect, kAccentColor, kAccentColor);
    // Both gradient ends are the accent colour with a horizontal direction (dx 1, dy 0), so the
    // sides' button fills with flat accent when on.
    widgets_.drawLinkButton(button.cx, button.cy, button.r, sidesOn, sidesIndirect, state_.hoverLinkButton == 0,
        kAccentColor, kAccentColor, 1.0f, 0.0f);

    font();
    align(kRightMiddle);
    fontSize(8.5f);
    vg_.textLetterSpacing(1.5f);
    fillText(sidesOn ? rgba(kAccentColor, 0.85f) : rgba(kDimTextColor));
    // Right-aligned 40 units left of the button's centre and 22 above it, so the caption ends
    // before the button.
    text(button.cx - 40.0f, button.cy - 22.0f, "LINK SIDES");
    vg_.textLetterSpacing(0.0f);
}

void SwitchRowPainter::paintInvertToggle()
{
    const Box toggle = kInvertToggle.drawn;
    const bool armed = editor_.value(kParamInvertLr) > 0.5f;
    // Invert acts only while the sides are linked.
    const bool active = armed && editor_.value(kParamLinkLr) > 0.5f;
    const bool hovered = state_.hoverInvert;

    fillRoundedRect(toggle.movedBy(0.0f, 1.5f), 9.0f, rgba(kBlack, 0.45f));
    const Rgb top = active ? kToggleOnTop : hovered ? kToggleHoverTop : kToggleOffTop;
    fillRoundedRectGradient(toggle, 9.0f, rgba(top), rgba(active ? kToggleOnBottom : kToggleBottom));
    Color edge;
    // An armed but inactive toggle keeps a strong 0.7 accent edge, so the stored setting stays
    // visible while the sides are unlinked.
    if (active)
        edge = rgba(kWhite, hovered ? 0.6f : 0.3f);
    else
        edge = rgba(kAccentColor, armed ? 0.7f : hovered ? 0.55f : 0.35f);
    strokeRoundedRect(toggle.inset(0.5f), 8.5f, edge);

    // An up and a down arrow side by side.
    const Color icon = rgba(active ? kToggleOnText : hovered ? kTextColor : kDimTextColor);
    const float x = toggle.x;
    const float y = toggle.y;
    vg_.beginPath();
    // Left shaft from y + 13 up to y + 5 with its head at the top, right shaft from y + 5 down to
    // y + 13 with its head at the bottom; all in one path and one stroke.
    vg_.moveTo(x + 9.0f, y + 13.0f);
    vg_.lineTo(x + 9.0f, y + 5.0f);
    vg_.moveTo(x + 6.5f, y + 7.5f);
    vg_.lineTo(x + 9.0f, y + 5.0f);
    vg_.lineTo(x + 11.5f, y + 7.5f);
    vg_.moveTo(x + 15.0f, y + 5.0f);
    vg_.lineTo(x + 15.0f, y + 13.0f);
    vg_.moveTo(x + 12.5f, y + 10.5f);
    vg_.lineTo(x + 15.0f, y + 13.0f);
    vg_.lineTo(x + 17.5f, y + 10.5f);
    vg_.strokeColor(icon);
    vg_.strokeWidth(1.4f);
    vg_.lineCap(NanoVG::ROUND);
    vg_.stroke();

    font();
    align(kLeftMiddle);
    fontSize(8.5f);
    vg_.textLetterSpacing(1.5f);
    fillText(icon);
    // The label takes the icon's colour and starts past the arrows, which end at x + 17.5.
    text(x + 21.0f, y + 9.5f, "INVERT");
    vg_.textLetterSpacing(0.0f);
}

void SwitchRowPainter::paintAutoGainToggle()
{
    const Box toggle = kAutoGainToggle.drawn;
    const bool on = editor_.value(kParamAutoGain) > 0.5f;
    const bool hovered = state_.hoverAutoGain;
    fillRoundedRect(toggle.movedBy(0.0f, 1.5f), 9.0f, rgba(kBlack, 0.45f));
    const Rgb top = on ? kToggleOnTop : hovered ? kToggleHoverTop : kToggleOffTop;
    fillRoundedRectGradient(toggle, 9.0f, rgba(top), rgba(on ? kToggleOnBottom : kToggleBottom));
    // Unlike invert, auto gain has no armed state: on draws white edges, off an accent edge whose
    // strength depends on hover.
    const Color edge = on ? rgba(kWhite, hovered ? 0.6f : 0.3f) : rgba(kAccentColor, hovered ? 0.55f : 0.35f);
    strokeRoundedRect(toggle.inset(0.5f), 8.5f, edge);

    font();
    align(kCentreMiddle);
    fontSize(8.5f);
    vg_.textLetterSpacing(1.5f);
    fillText(rgba(on ? kToggleOnText : hovered ? kTextColor : kDimTextColor));
    text(toggle.x + toggle.w * 0.5f, toggle.y + 9.5f, "AUTOGAIN");
    vg_.textLetterSpacing(0.0f);
}

void SwitchRowPainter::paintMidLinkButtons()
{
    // midGroup is channel 1's link group; button 1 checks whether channel 0 is in it and button 2
    // channel 2, for the indirect look.
    const LinkVector midGroup = editor_.linkGroup(1);
    for (int k = 1; k <= 2; ++k) {
        const Circle button = kLinkButtons[k].drawn;
        // The button number itself is used as the parameter index, so buttons 1 and 2 read
        // parameters 1 and 2.
        const bool on = editor_.value(k) > 0.5f;
        const int side = k == 1 ? 0 : 2;
        const bool indirect = !on && midGroup[side] != 0;
        // The gradient runs from the panel on the button's left to the one on its right.
        const Rgb a = k == 1 ? kAccentColor : kMidColor;
        const Rgb b = k == 1 ? kMidColor : kAccentColor;
        widgets_.drawLinkButton(
            button.cx, button.cy, button.r, on, indirect, state_.hoverLinkButton == k, a, b, 1.0f, 0.0f);
    }
}

} // namespace mirrafex
