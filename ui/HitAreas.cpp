#include "ui/HitAreas.hpp"

#include "ui/EditorLayout.hpp"
#include "ui/EditorState.hpp"
#include "ui/KnobIds.hpp"

#include <algorithm>

namespace mirrafex {

using namespace layout;

bool HitAreas::logo(float x, float y)
{
    return kLogo.hit.contains(x, y);
}

bool HitAreas::resizeGrip(float x, float y)
{
    return kResizeGrip.hit.contains(x, y);
}

bool HitAreas::autoGain(float x, float y)
{
    return kAutoGainToggle.hit.contains(x, y);
}

bool HitAreas::invert(float x, float y)
{
    return kInvertToggle.hit.contains(x, y);
}

EffectSelectorHit HitAreas::effectSelector(float x, float y)
{
    EffectSelectorHit hit;
    for (int channel = 0; channel < kNumChannels; ++channel) {
        if (!inPanel(kEffectSelector, channel).hit.contains(x, y))
            continue;
        const Box name = inPanel(kSelectorSegments[1], channel).hit;
        hit.channel = channel;
        hit.segment = x < name.x ? 0 : x > name.right() ? 2 : 1;
        break;
    }
    return hit;
}

int HitAreas::onSwitch(float x, float y)
{
    for (int channel = 0; channel < kNumChannels; ++channel) {
        if (inPanel(kOnSwitch, channel).hit.contains(x, y))
            return channel;
    }
    return -1;
}

int HitAreas::linkButton(float x, float y)
{
    for (int j = 0; j < 3; ++j) {
        if (kLinkButtons[j].hit.contains(x, y))
            return j;
    }
    return -1;
}

int HitAreas::knob(float x, float y, const LinkedEditor& editor)
{
    for (int id = 0; id < kNumKnobs; ++id) {
        const int slot = knobSlot(id);
        const int channel = knobChannel(id);
        if (slot != kSlotVolume && editor.effectType(channel) < 1)
            continue;
        if (layout::knob(slot, channel).hit.contains(x, y))
            return id;
    }
    return -1;
}

int HitAreas::effectListRow(float x, float y, int channel)
{
    if (channel < 0 || channel >= kNumChannels)
        return -1;
    const RowLayout rows = inPanel(kEffectListRows, channel);
    const Box column = rows.hitColumn(kNumEffectTypes);
    if (!column.contains(x, y))
        return -1;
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
    const int index = scroll + row;
    return index >= 0 && index < entryCount ? index : -1;
}

int HitAreas::headerElement(float x, float y)
{
    if (kPresetBox.hit.contains(x, y))
        return kHoverPresetBox;
    if (kSaveButton.hit.contains(x, y))
        return kHoverSaveButton;
    if (kUndoButton.hit.contains(x, y))
        return kHoverUndo;
    if (kRedoButton.hit.contains(x, y))
        return kHoverRedo;
    if (kCompareSetButtons[0].hit.contains(x, y))
        return kHoverSetA;
    if (kCompareSetButtons[1].hit.contains(x, y))
        return kHoverSetB;
    if (kCopySetButton.hit.contains(x, y))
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
