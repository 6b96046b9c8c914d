// Which of the editor's elements the pointer is over, in design units, by the hit areas of the
// editor's layout (EditorLayout.hpp). Areas include their borders. `pixelsPerUnit` is the
// window's size per design unit: small targets grow in small windows.
#pragma once

#include "ui/LinkedEditor.hpp"

namespace mirrafex {

struct EffectSelectorHit {
    int channel = -1;
    int segment = -1; // 0 left arrow, 1 name, 2 right arrow
};

enum class SaveDialogButton { kNone = 0, kCancel = 1, kSave = 2 };

class HitAreas {
public:
    static bool logo(float x, float y, float pixelsPerUnit = 1.0f);
    static bool resizeGrip(float x, float y);
    static bool autoGain(float x, float y, float pixelsPerUnit = 1.0f);
    static bool invert(float x, float y, float pixelsPerUnit = 1.0f);
    static EffectSelectorHit effectSelector(float x, float y);
    static int onSwitch(float x, float y, float pixelsPerUnit = 1.0f); // channel or -1
    // 0 sides, 1 mid-left, 2 mid-right, or -1
    static int linkButton(float x, float y, float pixelsPerUnit = 1.0f);
    // First knob id 0..14 whose circle holds the point; slots 0..3 only of channels with an effect.
    static int knob(float x, float y, const LinkedEditor& editor, float pixelsPerUnit = 1.0f);
    // Knob id whose value text holds the point, by the same rule; -1 for none.
    static int valueText(float x, float y, const LinkedEditor& editor, float pixelsPerUnit = 1.0f);
    // Whether the point is in the entry field of knob `id`.
    static bool valueEntryField(float x, float y, int id);
    // Row 0..6 of the effect list open for `channel`, or -1.
    static int effectListRow(float x, float y, int channel);
    // Entry index under the point in the preset list, or -1.
    static int presetListRow(float x, float y, int scroll, int entryCount);
    // Which of the header's elements the point is on (a HeaderHover); kHoverNone for none.
    static int headerElement(float x, float y, float pixelsPerUnit = 1.0f);
    // Any meter: the three strips' and the two of the global row.
    static bool meter(float x, float y);
    static bool saveDialog(float x, float y);
    static SaveDialogButton saveDialogButton(float x, float y);

    // Rows the preset list shows at once.
    static int visiblePresetRows(int entryCount);
};

} // namespace mirrafex
