// Everything the editor shows besides the parameter values: what the pointer is over, drags in
// progress, open overlays and the current preset. Touched only on the editor thread.
#pragma once

#include "plugin/model/StateSpecs.hpp"
#include "ui/PresetEntry.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mirrafex {

// What of the header the pointer is over (EditorState::hoverHeader).
enum HeaderHover {
    kHoverNone = 0,
    kHoverPresetBox = 1,
    kHoverSaveButton = 2,
    kHoverUndo = 3,
    kHoverRedo = 4,
    kHoverSetA = 5,
    kHoverSetB = 6,
    kHoverCopySet = 7,
};

struct EditorState {
    // Hover, updated by pointer motion.
    int hoverKnob = -1;
    int hoverLinkButton = -1; // 0 sides, 1 mid-left, 2 mid-right
    int hoverHeader = kHoverNone; // a HeaderHover
    int hoverEffectChannel = -1;
    int hoverEffectSegment = -1; // 0 left arrow, 1 name, 2 right arrow
    int hoverOnChannel = -1;
    bool hoverInvert = false;
    bool hoverAutoGain = false;
    bool hoverLogo = false;
    bool hoverGrip = false;

    // Resize drag on the grip.
    bool resizing = false;
    float grabOffset = 0.0f;

    // Knob drag.
    int dragKnob = -1;
    float dragLastY = 0.0f;
    float dragPosition = 0.0f;
    std::array<float, 3> dragGroup {};
    int lastClickKnob = -1;
    int64_t lastClickTime = 0; // ns of a monotonic clock

    // Overlays.
    int effectListChannel = -1;
    int effectListHover = -1;
    bool aboutOpen = false;

    // Presets.
    std::string presetName = kPresetState.defaultValue;
    std::vector<PresetEntry> presetEntries;
    bool presetListOpen = false;
    int presetListScroll = 0;
    int presetListHover = -1;
    bool saveDialogOpen = false;
    bool saveNameSelected = false;
    std::string saveName;
    std::string saveMessage;
    int saveDialogHover = 0; // 0 none, 1 CANCEL, 2 SAVE

    // The knob drawn as active: the dragged one, else the hovered one.
    int activeKnob() const { return dragKnob >= 0 ? dragKnob : hoverKnob; }
};

} // namespace mirrafex
