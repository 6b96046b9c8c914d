/*
 * Tells which element a design-unit point lands on by testing the layout's hit shapes. Most are
 * grown through hitAt for small windows; the grip, selector, entry fields, lists, meters and
 * dialog use fixed areas. Panel elements are placed per channel with inPanel and scanned in
 * channel order, and the first match wins. List rows are found from the row pitch, not by one test
 * per row.
 */
#include "ui/HitAreas.hpp"

#include "ui/EditorLayout.hpp"
#include "ui/EditorState.hpp"
#include "ui/KnobIds.hpp"

#include <algorithm>

namespace mirrafex {

using namespace layout;

bool HitAreas::logo(float x, float y, float pixelsPerUnit)
{
    return kLogo.hitAt(pixelsPerUnit).contains(x, y);
}

bool HitAreas::resizeGrip(float x, float y)
{
    // The grip is not grown for small windows; its hit box runs unbounded right and down, so any
    // point past the canvas's corner counts.
    return kResizeGrip.hit.contains(x, y);
}

bool HitAreas::autoGain(float x, float y, float pixelsPerUnit)
{
    return kAutoGainToggle.hitAt(pixelsPerUnit).contains(x, y);
}

bool HitAreas::invert(float x, float y, float pixelsPerUnit)
{
    return kInvertToggle.hitAt(pixelsPerUnit).contains(x, y);
}

EffectSelectorHit HitAreas::effectSelector(float x, float y)
{
    EffectSelectorHit hit;
    for (int channel = 0; channel < kNumChannels; ++channel) {
        // The first channel whose selector holds the point is taken, and the segment is then
        // judged by x alone against the name's hit box.
        if (!inPanel(kEffectSelector, channel).hit.contains(x, y))
            continue;
        const Box name = inPanel(kSelectorSegments[1], channel).hit;
        hit.channel = channel;
        // For channel 1 the name spans x 388 to 512: x 380 gives the left arrow 0, x 520 the right
        // arrow 2, and either border gives the name.
        hit.segment = x < name.x ? 0 : x > name.right() ? 2 : 1;
        break;
    }
    return hit;
}

int HitAreas::onSwitch(float x, float y, float pixelsPerUnit)
{
    for (int channel = 0; channel < kNumChannels; ++channel) {
        if (inPanel(kOnSwitch, channel).hitAt(pixelsPerUnit).contains(x, y))
            return channel;
    }
    return -1;
}

int HitAreas::linkButton(float x, float y, float pixelsPerUnit)
{
    for (int j = 0; j < 3; ++j) {
        if (kLinkButtons[j].hitAt(pixelsPerUnit).contains(x, y))
            return j;
    }
    return -1;
}

namespace {

// The first knob id whose element of `bySlot` holds the point; slots 0..3 count only in channels
// with an effect.
template <typename Shape>
int firstKnobElement(
    const Element<Shape> (&bySlot)[kNumSlots], float x, float y, const LinkedEditor& editor, float pixelsPerUnit)
{
    for (int id = 0; id < kNumKnobs; ++id) {
        const int slot = knobSlot(id);
        const int channel = knobChannel(id);
        // Volume knobs count in every channel; the mix and effect slots count only where the
        // effect type is 1 or more.
        if (slot != kSlotVolume && editor.effectType(channel) < 1)
            continue;
        if (inPanel(bySlot[slot], channel).hitAt(pixelsPerUnit).contains(x, y))
            return id;
    }
    return -1;
}

} // namespace

int HitAreas::knob(float x, float y, const LinkedEditor& editor, float pixelsPerUnit)
{
    return firstKnobElement(kKnobs, x, y, editor, pixelsPerUnit);
}

int HitAreas::valueText(float x, float y, const LinkedEditor& editor, float pixelsPerUnit)
{
    return firstKnobElement(kValueTexts, x, y, editor, pixelsPerUnit);
}

bool HitAreas::valueEntryField(float x, float y, int id)
{
    if (id < 0 || id >= kNumKnobs)
        return false;
    return inPanel(kValueEntryFields[knobSlot(id)], knobChannel(id)).hit.contains(x, y);
}

int HitAreas::effectListRow(float x, float y, int channel)
{
    if (channel < 0 || channel >= kNumChannels)
        return -1;
    const RowLayout rows = inPanel(kEffectListRows, channel);
    const Box column = rows.hitColumn(kNumEffectTypes);
    if (!column.contains(x, y))
        return -1;
    // The row is the offset over the pitch: 65 units below the top gives 65 / 30, row 2. A point
    // on the bottom border would give the row count itself, so it is clamped to the last row.
    return std::min(kNumEffectTypes - 1, static_cast<int>((y - column.y) / rows.pitch));
}

int HitAreas::presetListRow(float x, float y, int scroll, int entryCount)
{
    const int visible = visiblePresetRows(entryCount);
    const Box column = kPresetListRows.hitColumn(visible);
    if (visible < 1 || !column.contains(x, y))
        return -1;
    // The bottom border belongs to the last shown row, not to the hidden one below it.
    const int row = std::min(visible - 1, static_cast<int>((y - column.y) / kPresetListRows.pitch));
    // For scroll 5, a point 50 units down is row 2 (50 / 22) and entry 7; an index outside the
    // entries gives -1.
    const int index = scroll + row;
    return index >= 0 && index < entryCount ? index : -1;
}

int HitAreas::headerElement(float x, float y, float pixelsPerUnit)
{
    // The elements are tested in this order and the first hit wins, so x 476, the border shared by
    // the A and B halves, returns A.
    const auto hits = [&](const Element<Box>& element) { return element.hitAt(pixelsPerUnit).contains(x, y); };
    if (hits(kPresetBox))
        return kHoverPresetBox;
    if (hits(kSaveButton))
        return kHoverSaveButton;
    if (hits(kUndoButton))
        return kHoverUndo;
    if (hits(kRedoButton))
        return kHoverRedo;
    if (hits(kCompareSetButtons[0]))
        return kHoverSetA;
    if (hits(kCompareSetButtons[1]))
        return kHoverSetB;
    if (hits(kCopySetButton))
        return kHoverCopySet;
    return kHoverNone;
}

bool HitAreas::meter(float x, float y)
{
    if (kCorrelationMeter.hit.contains(x, y) || kBalanceMeter.hit.contains(x, y))
        return true;
    for (int channel = 0; channel < kNumChannels; ++channel) {
        if (inPanel(kStripMeter, channel).hit.contains(x, y))
            return true;
    }
    return false;
}

bool HitAreas::saveDialog(float x, float y)
{
    return kSaveDialog.hit.contains(x, y);
}

SaveDialogButton HitAreas::saveDialogButton(float x, float y)
{
    if (kCancelButton.hit.contains(x, y))
        return SaveDialogButton::kCancel;
    if (kConfirmSaveButton.hit.contains(x, y))
        return SaveDialogButton::kSave;
    return SaveDialogButton::kNone;
}

int HitAreas::visiblePresetRows(int entryCount)
{
    return std::min(entryCount, kMaxVisiblePresetRows);
}

} // namespace mirrafex
