#include "ui/HitAreas.hpp"

#include "ui/EditorGeometry.hpp"
#include "ui/KnobIds.hpp"

#include <algorithm>
#include <cmath>

namespace mirrafex {
namespace {

constexpr int kMaxVisiblePresetRows = 12;
constexpr float kPresetRowHeight = 22.0f;
constexpr float kPresetListTop = 53.0f;
constexpr float kEffectRowHeight = 30.0f;
constexpr float kEffectListTop = 217.0f;
constexpr float kLinkButtonRadius = 20.0f;

struct Circle {
    float x, y, r;
};

bool inside(float x, float y, float left, float top, float right, float bottom)
{
    return x >= left && x <= right && y >= top && y <= bottom;
}

bool inside(float x, float y, const Circle& c)
{
    const float dx = x - c.x;
    const float dy = y - c.y;
    return dx * dx + dy * dy <= c.r * c.r;
}

// Knob circle of a slot in a channel panel.
Circle knobCircle(int slot, int channel)
{
    const float cx = kPanelCenterX[channel];
    if (slot == kSlotMix)
        return {cx, 296.0f, 62.0f};
    if (slot == kSlotVolume)
        return {cx - 52.0f, 584.0f, 26.0f};
    return {cx + (slot - 2) * 80.0f, 462.0f, 36.0f};
}

} // namespace

bool HitAreas::logo(float x, float y)
{
    return inside(x, y, 24.0f, 19.0f, 152.0f, 47.0f);
}

bool HitAreas::presetBox(float x, float y)
{
    return inside(x, y, 556.0f, 20.0f, 770.0f, 47.0f);
}

bool HitAreas::saveButton(float x, float y)
{
    return inside(x, y, 778.0f, 20.0f, 874.0f, 47.0f);
}

bool HitAreas::resizeGrip(float x, float y)
{
    return x >= 874.0f && y >= 674.0f;
}

bool HitAreas::autoGain(float x, float y)
{
    return inside(x, y, 779.0f, 59.0f, 877.0f, 85.0f);
}

bool HitAreas::invert(float x, float y)
{
    return inside(x, y, 487.0f, 59.0f, 559.0f, 85.0f);
}

EffectSelectorHit HitAreas::effectSelector(float x, float y)
{
    EffectSelectorHit hit;
    for (int channel = 0; channel < kNumChannels; ++channel) {
        const float cx = kPanelCenterX[channel];
        if (!inside(x, y, cx - 98.0f, 172.0f, cx + 98.0f, 206.0f))
            continue;
        hit.channel = channel;
        hit.segment = x < cx - 62.0f ? 0 : x > cx + 62.0f ? 2 : 1;
        break;
    }
    return hit;
}

int HitAreas::onSwitch(float x, float y)
{
    for (int channel = 0; channel < kNumChannels; ++channel) {
        const float cx = kPanelCenterX[channel];
        if (inside(x, y, cx + 39.0f, 570.0f, cx + 95.0f, 598.0f))
            return channel;
    }
    return -1;
}

int HitAreas::linkButton(float x, float y)
{
    const Circle buttons[] = {
        {450.0f, 94.0f, kLinkButtonRadius}, {305.0f, 296.0f, kLinkButtonRadius}, {595.0f, 296.0f, kLinkButtonRadius}};
    for (int j = 0; j < 3; ++j) {
        if (inside(x, y, buttons[j]))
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
        if (inside(x, y, knobCircle(slot, channel)))
            return id;
    }
    return -1;
}

int HitAreas::effectListRow(float x, float y, int channel)
{
    if (channel < 0 || channel >= kNumChannels)
        return -1;
    const float cx = kPanelCenterX[channel];
    const float bottom = kEffectListTop + kEffectRowHeight * kNumEffectTypes;
    if (!inside(x, y, cx - 115.0f, kEffectListTop, cx + 115.0f, bottom))
        return -1;
    return std::min(kNumEffectTypes - 1, static_cast<int>((y - kEffectListTop) / kEffectRowHeight));
}

int HitAreas::presetListRow(float x, float y, int scroll, int entryCount)
{
    const int visible = visiblePresetRows(entryCount);
    if (visible < 1 || !inside(x, y, 556.0f, kPresetListTop, 874.0f, kPresetListTop + kPresetRowHeight * visible))
        return -1;
    // The bottom border belongs to the last shown row, not to the hidden one below it.
    const int row = std::min(visible - 1, static_cast<int>((y - kPresetListTop) / kPresetRowHeight));
    const int index = scroll + row;
    return index >= 0 && index < entryCount ? index : -1;
}

bool HitAreas::saveDialog(float x, float y)
{
    return inside(x, y, 260.0f, 220.0f, 640.0f, 360.0f);
}

SaveDialogButton HitAreas::saveDialogButton(float x, float y)
{
    if (inside(x, y, 280.0f, 312.0f, 442.0f, 342.0f))
        return SaveDialogButton::kCancel;
    if (inside(x, y, 458.0f, 312.0f, 620.0f, 342.0f))
        return SaveDialogButton::kSave;
    return SaveDialogButton::kNone;
}

int HitAreas::visiblePresetRows(int entryCount)
{
    return std::min(entryCount, kMaxVisiblePresetRows);
}

} // namespace mirrafex
