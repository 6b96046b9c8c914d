/*
 * Paints the editor canvas back to front: it builds one painter per region on the same NanoVG
 * context, editor state and linked editor, so each later call draws over the earlier ones. Meters
 * are drawn only while the meter display reports them shown, and each channel's strip meter comes
 * right after that channel's panel. Overlays are drawn last, each behind a flag of its own. The
 * canvas's frame and the resize grip are drawn here rather than by a region painter.
 */
#include "ui/window/EditorPainter.hpp"

#include "ui/EditorGeometry.hpp"
#include "ui/window/ChannelPainter.hpp"
#include "ui/window/HeaderPainter.hpp"
#include "ui/window/MeterPainter.hpp"
#include "ui/window/OverlayPainter.hpp"
#include "ui/window/SwitchRowPainter.hpp"

namespace mirrafex {

using DGL_NAMESPACE::NanoVG;
using namespace layout;

namespace {

constexpr Rgb kBackground {11, 12, 15};
constexpr Rgb kFrameTop {46, 50, 60};
constexpr Rgb kFrameBottom {29, 31, 38};

} // namespace

// Holds references to the undo controller and meter display, so the painter must not outlive them.
EditorPainter::EditorPainter(NanoVG& vg, const EditorState& state, const LinkedEditor& editor,
    const UndoController& undo, const MeterDisplay& meters)
    : RegionPainter(vg, state, editor)
    , undo_(undo)
    , meters_(meters)
{
}

void EditorPainter::paint()
{
    paintBackground();
    HeaderPainter(vg_, state_, editor_, undo_).paint();
    paintResizeGrip();
    SwitchRowPainter switches(vg_, state_, editor_);
    switches.paint();
    MeterPainter meters(vg_, state_, editor_, meters_);
    if (meters_.shown())
        meters.paintGlobalMeters();
    // A single channel painter serves all channels; the index picks the panel.
    ChannelPainter channels(vg_, state_, editor_);
    for (int channel = 0; channel < kNumChannels; ++channel) {
        channels.paint(channel);
        if (meters_.shown())
            meters.paintStripMeter(channel);
    }
    // Drawn after every panel so that no panel covers them.
    switches.paintMidLinkButtons();
    OverlayPainter overlays(vg_, state_, editor_);
    // The effect list is drawn only for a valid channel index; any value outside
    // 0..kNumChannels-1, negative included, leaves it closed.
    if (state_.effectListChannel >= 0 && state_.effectListChannel < kNumChannels)
        overlays.paintEffectList();
    if (state_.aboutOpen)
        overlays.paintAboutBox();
    if (state_.presetListOpen)
        overlays.paintPresetList();
    if (state_.saveDialogOpen)
        overlays.paintSaveDialog();
}

void EditorPainter::paintBackground()
{
    vg_.beginPath();
    vg_.rect(0.0f, 0.0f, kDesignWidth, kDesignHeight);
    vg_.fillColor(rgba(kBackground));
    vg_.fill();
    // A drop shadow below the frame, then the frame with a light top edge.
    fillRoundedRect(kFrame.x, kFrame.y + 2.0f, kFrame.w, kFrame.h + 1.0f, 10.0f, rgba(kBlack, 0.6f));
    // The gradient runs from the frame's top to one unit past its bottom.
    fillRoundedRectGradient(kFrame.x, kFrame.y, kFrame.w, kFrame.h, 10.0f, kFrame.y, kFrame.bottom() + 1.0f,
        rgba(kFrameTop), rgba(kFrameBottom));
    // Inset by half a unit so the 1-unit stroke lies on whole pixels inside the fill.
    roundedRect(kFrame.x + 0.5f, kFrame.y + 0.5f, kFrame.w - 1.0f, kFrame.h - 1.0f, 9.5f);
    // The stroke fades from 0.18 to 0.03 white between y 8 and 68, so only the top edge looks lit.
    vg_.strokePaint(vg_.linearGradient(0.0f, 8.0f, 0.0f, 68.0f, rgba(kWhite, 0.18f), rgba(kWhite, 0.03f)));
    vg_.strokeWidth(1.0f);
    vg_.stroke();
}

// Three strokes of growing length toward the canvas's corner.
void EditorPainter::paintResizeGrip()
{
    const Box grip = kResizeGrip.drawn;
    // The grip brightens while a resize is being dragged or the pointer is over it.
    const float alpha = state_.resizing || state_.hoverGrip ? 0.55f : 0.22f;
    vg_.strokeColor(rgba(kWhite, alpha));
    vg_.strokeWidth(1.3f);
    vg_.lineCap(NanoVG::ROUND);
    // Each stroke runs from `length` left of the corner on the bottom edge to `length` above it on
    // the right edge, so all three are parallel; the length 4 stroke goes from (right-4, bottom)
    // to (right, bottom-4), and the last one spans the grip's width.
    for (const float length : {4.0f, 8.5f, grip.w}) {
        vg_.beginPath();
        vg_.moveTo(grip.right() - length, grip.bottom());
        vg_.lineTo(grip.right(), grip.bottom() - length);
        vg_.stroke();
    }
}

} // namespace mirrafex
