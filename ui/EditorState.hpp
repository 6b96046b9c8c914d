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
    int hoverValueText = -1; // knob id whose value text the pointer is over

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
    // The right button's press reset a knob: its release is the editor's too.
    bool secondaryPressTaken = false;

    // The readout of a knob edit in progress, beside every knob it moves: held through a drag,
    // shown a moment after the last of a run of wheel steps.
    int readoutKnob = -1;
    bool readoutFromWheel = false;
    int64_t readoutHideTime = -1; // ns of the idle clock; -1 until the idle starts counting

    // Typed value entry over a knob's value text.
    int entryKnob = -1;
    std::string entryText;
    bool entrySelected = false; // the shown value is selected: the first character replaces it
    bool entryRefused = false; // Enter found no value in the text
    int lastValueClickKnob = -1; // value text of the previous press on one, for double clicks
    int64_t lastValueClickTime = 0;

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
