/*
 * Draws the header from the editor state, the linked editor and the undo controller's session.
 * Hover fields in the state pick highlights, undo and redo availability dims the history buttons,
 * and the session's live compare set picks the lit half and the copy button's caption. paint draws
 * the items left to right, then the divider and the footer. The text helpers set font, alignment,
 * size and colour on each use, and letter spacing is put back to zero after each non-zero use so
 * that later text is not spread.
 */
#include "ui/window/HeaderPainter.hpp"

#include "plugin/model/Version.hpp"

#include <string>

namespace mirrafex {

using DGL_NAMESPACE::NanoVG;
using namespace layout;

namespace {

// Runs of spaces separate the three hints on one centred line.
constexpr const char* kFooterHint = "CLICK THE EFFECT NAME FOR THE LIST      SHIFT  fine      DOUBLE-CLICK  reset";

constexpr Rgb kLogoTop {44, 36, 112};
constexpr Rgb kLogoBottom {60, 50, 142};
constexpr Rgb kLogoHoverTop {52, 43, 128};
constexpr Rgb kLogoHoverBottom {70, 59, 160};
constexpr Rgb kLogoEdge {134, 122, 222};

// Used as the arc's start and end angles, in radians.
constexpr float kHalfPi = 1.57079633f;
// Indexed by set number; compare.live() is used as an index into this table and the caption table,
// so it must lie in 0..kNumSets-1.
constexpr const char* kSetNames[CompareSets::kNumSets] = {"A", "B"};
// "A -> B" and "B -> A" with a real arrow.
constexpr const char* kCopyCaptions[CompareSets::kNumSets] = {"A \xE2\x86\x92 B", "B \xE2\x86\x92 A"};

} // namespace

HeaderPainter::HeaderPainter(
    DGL_NAMESPACE::NanoVG& vg, const EditorState& state, const LinkedEditor& editor, const UndoController& undo)
    : RegionPainter(vg, state, editor)
    , undo_(undo)
{
}

void HeaderPainter::paint()
{
    paintLogo();
    paintTitle();
    // The undo and redo buttons light on hover only when they are enabled; see paintHistoryButton.
    paintHistoryButton(kUndoButton.drawn, false, undo_.canUndo(), state_.hoverHeader == kHoverUndo);
    paintHistoryButton(kRedoButton.drawn, true, undo_.canRedo(), state_.hoverHeader == kHoverRedo);
    paintCompareSwitch();
    paintCopySetButton();
    paintPresetBox();
    paintSaveButton();
    // A divider from x 26 to 874 at y 57.
    widgets_.drawDivider(26.0f, 874.0f, 57.0f);
    paintFooter();
}

void HeaderPainter::paintLogo()
{
    const Box plate = kLogo.drawn;
    // A faint copy of the plate, one unit lower, shows as a light edge under it.
    fillRoundedRect(plate.movedBy(0.0f, 1.0f), 4.0f, rgba(kWhite, 0.07f));
    const bool hovered = state_.hoverLogo;
    fillRoundedRectGradient(
        plate, 4.0f, rgba(hovered ? kLogoHoverTop : kLogoTop), rgba(hovered ? kLogoHoverBottom : kLogoBottom));
    // Inset by half a unit with the radius reduced to match, so the edge lies inside the plate.
    strokeRoundedRect(plate.inset(0.5f), 3.5f, rgba(kLogoEdge, 0.75f));
    // The cursor below is placed 8 × 12 = 96 units right of this x, which takes each character at
    // scale 2 to advance 12 units.
    const float x = plate.x + 9.0f;
    const float y = plate.y + 5.0f;
    widgets_.drawPixelText(x, y, 2.0f, kMakerName, rgba(kLogoColor));
    // A block cursor right after the eight characters.
    widgets_.drawPixelText(x + 8 * 12.0f, y, 2.0f, "_", rgba(kLogoColor, 0.85f));
}

void HeaderPainter::paintTitle()
{
    font();
    align(kLeftMiddle);
    fontSize(15.0f);
    vg_.textLetterSpacing(4.0f);
    fillText(rgba(kTextColor));
    // text returns the x where the drawn text ends, so "FEX" follows 4 units after "MIRRA" and the
    // version 6 units after "FEX", whatever the font's widths.
    const float x1 = text(166.0f, 33.5f, "MIRRA");
    fillText(rgba(kAccentColor));
    const float x2 = text(x1 + 4.0f, 33.5f, "FEX");
    vg_.textLetterSpacing(1.0f);
    fontSize(11.0f);
    fillText(rgba(kDimTextColor));
    text(x2 + 6.0f, 35.0f, kTitleVersion);
    vg_.textLetterSpacing(0.0f);
}

// A button with a hooked arrow: pointing back for undo, mirrored for redo; dim when there is
// nothing to undo or redo.
void HeaderPainter::paintHistoryButton(const Box& button, bool redo, bool enabled, bool hovered)
{
    widgets_.drawButton(button.x, button.y, button.w, button.h, hovered && enabled, false);
    // Draws in coordinates centred on the button; for redo the x axis is mirrored, so one path
    // gives both arrows.
    vg_.save();
    vg_.translate(button.x + button.w * 0.5f, button.y + button.h * 0.5f);
    if (redo)
        vg_.scale(-1.0f, 1.0f);
    vg_.beginPath();
    vg_.moveTo(-2.0f, -6.5f); // the head, pointing left
    vg_.lineTo(-5.0f, -3.5f);
    vg_.lineTo(-2.0f, -0.5f);
    vg_.moveTo(-5.0f, -3.5f); // the shaft, turning back below
    vg_.lineTo(1.0f, -3.5f);
    // A half circle of radius 4 about (1, 0.5), running clockwise from its top at y -3.5, where
    // the shaft ends, to its bottom at y 4.5, where the lower run back to x -3 starts.
    vg_.arc(1.0f, 0.5f, 4.0f, -kHalfPi, kHalfPi, NanoVG::CW);
    vg_.lineTo(-3.0f, 4.5f);
    // Full or 0.8 text colour when enabled, depending on hover; dim at 0.4 when disabled.
    vg_.strokeColor(enabled ? rgba(kTextColor, hovered ? 1.0f : 0.8f) : rgba(kDimTextColor, 0.4f));
    vg_.strokeWidth(1.5f);
    vg_.lineCap(NanoVG::ROUND);
    vg_.lineJoin(NanoVG::ROUND);
    vg_.stroke();
    // Undoes the translate, the mirroring and the stroke settings.
    vg_.restore();
}

// Two halves, the live set lit like a switched-on toggle.
void HeaderPainter::paintCompareSwitch()
{
    const Box frame = kCompareSwitch;
    widgets_.drawButton(frame.x, frame.y, frame.w, frame.h, false, false);
    // The index of the live set in the session's compare sets, 0 or 1.
    const int live = undo_.session().compare.live();
    font();
    align(kCentreMiddle);
    fontSize(11.0f);
    for (int set = 0; set < CompareSets::kNumSets; ++set) {
        // Each half is drawn 2 units inside its hit box.
        const Box half = kCompareSetButtons[set].drawn.inset(2.0f);
        const bool hovered = state_.hoverHeader == (set == 0 ? kHoverSetA : kHoverSetB);
        if (set == live)
            fillRoundedRectGradient(half, 3.5f, rgba(kToggleOnTop), rgba(kToggleOnBottom));
        else if (hovered)
            fillRoundedRect(half, 3.5f, rgba(kWhite, 0.08f));
        // Caption colour: the switched-on text on the live half, full text on a hovered half, dim
        // otherwise.
        fillText(rgba(set == live ? kToggleOnText : hovered ? kTextColor : kDimTextColor));
        text(half.x + half.w * 0.5f, half.y + half.h * 0.5f + 0.5f, kSetNames[set]);
    }
}

void HeaderPainter::paintCopySetButton()
{
    // The caption is chosen by the live set's index, so it changes when the live set does.
    paintCaptionButton(
        kCopySetButton.drawn, state_.hoverHeader == kHoverCopySet, kCopyCaptions[undo_.session().compare.live()], 0.0f);
}

void HeaderPainter::paintCaptionButton(const Box& button, bool hovered, const char* caption, float letterSpacing)
{
    widgets_.drawButton(button.x, button.y, button.w, button.h, hovered, false);
    font();
    align(kCentreMiddle);
    fontSize(10.0f);
    vg_.textLetterSpacing(letterSpacing);
    fillText(rgba(kTextColor, hovered ? 1.0f : 0.8f));
    // The caption is placed 12 units below the top, not at half the button's height.
    text(button.x + button.w * 0.5f, button.y + 12.0f, caption);
    vg_.textLetterSpacing(0.0f);
}

void HeaderPainter::paintPresetBox()
{
    const Box box = kPresetBox.drawn;
    const bool hovered = state_.hoverHeader == kHoverPresetBox;
    fillRoundedRect(box, 5.0f, rgba(kFieldColor));
    // The border's top is offset by a full unit (its sides by half) and it brightens on hover.
    strokeRoundedRect(
        box.x + 0.5f, box.y + 1.0f, box.w - 1.0f, box.h - 1.0f, 4.5f, rgba(kWhite, hovered ? 0.30f : 0.12f));

    // The name is cut off before the drop-down mark.
    vg_.save();
    // Clipping starts 4 units in and stops 30 units short of the right edge, leaving room for the
    // mark; the name is drawn from 10 units in.
    vg_.intersectScissor(box.x + 4.0f, box.y, box.w - 30.0f, box.h);
    font();
    align(kLeftMiddle);
    fontSize(11.5f);
    fillText(rgba(kTextColor, 0.88f));
    // " *" is added while the editor reports the preset as changed since it was loaded.
    const std::string name = editor_.presetModified() ? state_.presetName + " *" : state_.presetName;
    text(box.x + 10.0f, box.y + 12.0f, name.c_str());
    vg_.restore();

    // A chevron 8 units wide and 4.5 tall, centred 15 units left of the box's right edge.
    const float markX = box.right() - 15.0f;
    vg_.beginPath();
    vg_.moveTo(markX - 4.0f, box.y + 9.5f);
    vg_.lineTo(markX, box.y + 14.0f);
    vg_.lineTo(markX + 4.0f, box.y + 9.5f);
    vg_.strokeColor(rgba(hovered ? kTextColor : kDimTextColor));
    vg_.strokeWidth(1.6f);
    vg_.lineCap(NanoVG::ROUND);
    vg_.stroke();
}

void HeaderPainter::paintSaveButton()
{
    // SAVE is drawn with a letter spacing of 2.
    paintCaptionButton(kSaveButton.drawn, state_.hoverHeader == kHoverSaveButton, "SAVE", 2.0f);
}

void HeaderPainter::paintFooter()
{
    font();
    align(kCentreMiddle);
    fontSize(10.0f);
    vg_.textLetterSpacing(1.0f);
    fillText(rgba(kDimTextColor, 0.8f));
    // Centred on x 450, half of the 900-unit design width.
    text(450.0f, 675.0f, kFooterHint);
    // Fixed: the pitch shifter's analysis frame sets the plug-in's latency whatever is selected.
    align(kLeftMiddle);
    fontSize(9.0f);
    fillText(rgba(kDimTextColor, 0.6f));
    // Drawn at the same height as the hints, starting from the left at x 30.
    text(30.0f, 675.0f, "LATENCY 120 ms");
    vg_.textLetterSpacing(0.0f);
}

} // namespace mirrafex
