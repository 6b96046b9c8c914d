#include "ui/InputController.hpp"

#include "ui/CanvasTransform.hpp"
#include "ui/EditorGeometry.hpp"
#include "ui/HitAreas.hpp"
#include "ui/KnobIds.hpp"
#include "ui/SizePersistence.hpp"
#include "ui/ValueDisplay.hpp"
#include "ui/presets/PresetNames.hpp"

#include <algorithm>
#include <cmath>

namespace mirrafex {
namespace {

constexpr float kMixDragSensitivity = 0.004f; // knob travel per design unit of vertical motion
constexpr float kDragSensitivity = 0.005f;
constexpr float kFineFactor = 0.1f;
constexpr float kResyncThreshold = 0.02f;
constexpr int64_t kDoubleClickNanoseconds = 400000000;
constexpr float kVolumeWheelStep = 1.0f / 144.0f; // 0.5 dB
constexpr float kVolumeFineWheelStep = 1.0f / 720.0f; // 0.1 dB
constexpr float kWheelStep = 0.01f;
constexpr float kFineWheelStep = 0.002f;
constexpr size_t kLongestNameBeforeAppend = 27; // bytes; a character is appended up to here
constexpr char32_t kFirstPrintableCode = 32;
constexpr char32_t kDeleteCode = 127;
constexpr char32_t kLastAsciiCode = 127;

bool isMixKnob(int id)
{
    return knobSlot(id) == kSlotMix;
}

} // namespace

InputController::InputController(const Parts& parts)
    : state_(parts.state)
    , editor_(parts.editor)
    , presets_(parts.presets)
    , undo_(parts.undo)
    , compare_(parts.compare)
    , meters_(parts.meters)
    , host_(parts.host)
    , window_(parts.window)
{
}

InputController::Point InputController::toDesign(float windowX, float windowY) const
{
    const CanvasTransform canvas(static_cast<float>(window_.windowWidth()), static_cast<float>(window_.windowHeight()));
    return {canvas.toDesignX(windowX), canvas.toDesignY(windowY)};
}

bool InputController::handled()
{
    host_.repaint();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Buttons

bool InputController::mouseButton(int button, bool isPress, float windowX, float windowY)
{
    if (button != kPrimaryButton)
        return false;
    if (!isPress)
        return release();
    return press(windowX, toDesign(windowX, windowY));
}

bool InputController::release()
{
    if (state_.resizing) {
        state_.resizing = false;
    } else if (state_.dragKnob >= 0) {
        editor_.endSlotEdit(state_.dragKnob);
        state_.dragKnob = -1;
        undo_.endStep();
    } else {
        return false;
    }
    return handled();
}

bool InputController::press(float windowX, Point p)
{
    // A release lost on its way (let go outside the window) leaves a drag open: its gestures and
    // its undo step close before this press counts.
    if (state_.dragKnob >= 0)
        release();
    // An open overlay takes the press and closes (the save dialog only on CANCEL or outside).
    if (state_.saveDialogOpen) {
        pressInSaveDialog(p);
        return handled();
    }
    if (state_.presetListOpen) {
        const int row
            = HitAreas::presetListRow(p.x, p.y, state_.presetListScroll, static_cast<int>(state_.presetEntries.size()));
        state_.presetListOpen = false;
        state_.presetListHover = -1;
        if (row >= 0)
            presets_.loadPresetEntry(row);
        return handled();
    }
    if (state_.effectListChannel >= 0) {
        const int channel = state_.effectListChannel;
        const int row = HitAreas::effectListRow(p.x, p.y, channel);
        state_.effectListChannel = -1;
        state_.effectListHover = -1;
        if (row >= 0) {
            const UndoController::Scope step(undo_);
            editor_.setEffectType(channel, row);
        }
        return handled();
    }
    if (state_.aboutOpen) {
        state_.aboutOpen = false;
        host_.repaint();
        if (HitAreas::logo(p.x, p.y))
            return true;
    } else if (HitAreas::logo(p.x, p.y)) {
        state_.aboutOpen = true;
        return handled();
    }
    return pressOnControls(windowX, p);
}

bool InputController::pressOnControls(float windowX, Point p)
{
    if (const int element = HitAreas::headerElement(p.x, p.y); element != kHoverNone)
        return pressInHeader(element);
    if (HitAreas::resizeGrip(p.x, p.y)) {
        state_.resizing = true;
        state_.grabOffset = static_cast<float>(window_.windowWidth()) - windowX;
        return handled();
    }
    if (const EffectSelectorHit selector = HitAreas::effectSelector(p.x, p.y); selector.channel >= 0) {
        if (selector.segment == 1) {
            state_.effectListChannel = selector.channel;
            state_.effectListHover = -1;
        } else {
            const UndoController::Scope step(undo_);
            editor_.stepEffectType(selector.channel, selector.segment == 0 ? -1 : 1);
        }
        return handled();
    }
    if (const int channel = HitAreas::onSwitch(p.x, p.y); channel >= 0) {
        const UndoController::Scope step(undo_);
        editor_.toggleOn(channel);
        return handled();
    }
    if (const int link = HitAreas::linkButton(p.x, p.y); link >= 0) {
        const UndoController::Scope step(undo_);
        editor_.setSwitch(link, editor_.value(link) > 0.5f ? 0.0f : 1.0f);
        return handled();
    }
    if (HitAreas::autoGain(p.x, p.y)) {
        const UndoController::Scope step(undo_);
        editor_.setSwitch(kParamAutoGain, editor_.value(kParamAutoGain) > 0.5f ? 0.0f : 1.0f);
        return handled();
    }
    if (meters_.shown() && HitAreas::meter(p.x, p.y)) {
        meters_.requestHoldReset();
        return handled();
    }
    if (HitAreas::invert(p.x, p.y)) {
        const UndoController::Scope step(undo_);
        // Invert acts only across a side link, so arming it links the sides as well.
        if (editor_.value(kParamInvertLr) > 0.5f && editor_.value(kParamLinkLr) > 0.5f) {
            editor_.setSwitch(kParamInvertLr, 0.0f);
        } else {
            editor_.setSwitch(kParamInvertLr, 1.0f);
            editor_.setSwitch(kParamLinkLr, 1.0f);
        }
        return handled();
    }
    if (const int id = HitAreas::knob(p.x, p.y, editor_); id >= 0) {
        pressKnob(id, p.y);
        return handled();
    }
    return false;
}

bool InputController::pressInHeader(int element)
{
    switch (element) {
    case kHoverPresetBox:
        presets_.openPresetList();
        state_.presetListScroll = 0;
        state_.presetListHover = -1;
        state_.presetListOpen = true;
        break;
    case kHoverSaveButton:
        presets_.openSaveDialog();
        break;
    case kHoverUndo:
        undo_.undo();
        break;
    case kHoverRedo:
        undo_.redo();
        break;
    case kHoverSetA:
        compare_.switchTo(CompareSets::kSetA);
        break;
    case kHoverSetB:
        compare_.switchTo(CompareSets::kSetB);
        break;
    case kHoverCopySet:
        compare_.copyLiveToOther();
        break;
    default:
        return false;
    }
    return handled();
}

void InputController::pressInSaveDialog(Point p)
{
    const SaveDialogButton button = HitAreas::saveDialogButton(p.x, p.y);
    if (button == SaveDialogButton::kSave)
        presets_.savePreset();
    else if (button == SaveDialogButton::kCancel || !HitAreas::saveDialog(p.x, p.y))
        state_.saveDialogOpen = false;
}

// A second press on the same knob within the window resets it to its default (linked knobs move
// by the same travel); otherwise the press starts a drag.
void InputController::pressKnob(int id, float y)
{
    const int slot = knobSlot(id);
    const int channel = knobChannel(id);
    const int64_t now = window_.monotonicNanoseconds();
    if (id == state_.lastClickKnob) {
        const int64_t previous = state_.lastClickTime;
        state_.lastClickTime = now;
        if (now - previous < kDoubleClickNanoseconds) {
            const UndoController::Scope step(undo_);
            const SlotPositions start = editor_.slotPositions(slot);
            const ParamSpec& spec = editor_.slotSpec(slot, channel);
            editor_.beginSlotEdit(id);
            editor_.setSlotPosition(slot, channel, toPosition(spec, spec.def), start);
            editor_.endSlotEdit(id);
            state_.lastClickKnob = -1;
            return;
        }
    } else {
        state_.lastClickKnob = id;
        state_.lastClickTime = now;
    }
    const SlotPositions start = editor_.slotPositions(slot);
    state_.dragKnob = id;
    state_.dragLastY = y;
    state_.dragPosition = start[channel];
    state_.dragGroup = start;
    undo_.beginStep(); // closed by the release
    editor_.beginSlotEdit(id);
}

// ---------------------------------------------------------------------------------------------
// Motion

bool InputController::motion(float windowX, float windowY, unsigned modifiers)
{
    if (state_.resizing) {
        resizeTo(windowX);
        return true;
    }
    const Point p = toDesign(windowX, windowY);
    if (state_.dragKnob >= 0) {
        dragTo(p.y, modifiers);
        return true;
    }
    if (state_.saveDialogOpen || state_.presetListOpen || state_.effectListChannel >= 0) {
        hoverOverlay(p);
        return true;
    }
    updateHover(p);
    return false;
}

// The window edge follows the pointer; the aspect stays 9 : 7.
void InputController::resizeTo(float windowX)
{
    const double sf = SizePersistence::effectiveScaleFactor(window_.scaleFactor());
    const float ratio = static_cast<float>((windowX + state_.grabOffset) / (kDesignWidth * sf));
    const WindowSize size = SizePersistence::sizeForRatio(ratio, sf);
    window_.setWindowSize(size.width, size.height);
}

void InputController::dragTo(float y, unsigned modifiers)
{
    const int id = state_.dragKnob;
    const int slot = knobSlot(id);
    const int channel = knobChannel(id);
    float sensitivity = isMixKnob(id) ? kMixDragSensitivity : kDragSensitivity;
    if (modifiers & kShiftModifier)
        sensitivity *= kFineFactor;
    // Moving up raises the value.
    state_.dragPosition = std::clamp(state_.dragPosition + sensitivity * (state_.dragLastY - y), 0.0f, 1.0f);
    editor_.setSlotPosition(slot, channel, state_.dragPosition, state_.dragGroup);

    // When a linked knob stopped the move, follow the value; integer steps keep the fraction so
    // that a slow drag still steps.
    const int index = editor_.slotParameter(slot, channel);
    if (index >= 0) {
        const ParamSpec& spec = editor_.slotSpec(slot, channel);
        const float actual = toPosition(spec, editor_.value(index));
        if (std::fabs(actual - state_.dragPosition) > kResyncThreshold && spec.scale != kScaleInteger)
            state_.dragPosition = actual;
    }
    state_.dragLastY = y;
}

void InputController::hoverOverlay(Point p)
{
    if (state_.saveDialogOpen) {
        const int hover = static_cast<int>(HitAreas::saveDialogButton(p.x, p.y));
        if (hover != state_.saveDialogHover) {
            state_.saveDialogHover = hover;
            host_.repaint();
        }
    } else if (state_.presetListOpen) {
        const int row
            = HitAreas::presetListRow(p.x, p.y, state_.presetListScroll, static_cast<int>(state_.presetEntries.size()));
        if (row != state_.presetListHover) {
            state_.presetListHover = row;
            host_.repaint();
        }
    } else {
        const int row = HitAreas::effectListRow(p.x, p.y, state_.effectListChannel);
        if (row != state_.effectListHover) {
            state_.effectListHover = row;
            host_.repaint();
        }
    }
}

void InputController::updateHover(Point p)
{
    const int header = HitAreas::headerElement(p.x, p.y);
    const int link = HitAreas::linkButton(p.x, p.y);
    const bool invert = HitAreas::invert(p.x, p.y) && link < 0;
    const bool autoGain = HitAreas::autoGain(p.x, p.y);
    if (autoGain != state_.hoverAutoGain) {
        state_.hoverAutoGain = autoGain;
        host_.repaint();
    }
    const bool grip = HitAreas::resizeGrip(p.x, p.y);
    const EffectSelectorHit selector = HitAreas::effectSelector(p.x, p.y);
    const int onChannel = HitAreas::onSwitch(p.x, p.y);
    const bool knobsReachable = !invert && selector.channel < 0 && link < 0 && onChannel < 0;
    const int knob = knobsReachable ? HitAreas::knob(p.x, p.y, editor_) : -1;
    const bool logo = HitAreas::logo(p.x, p.y);

    const bool changed = grip != state_.hoverGrip || logo != state_.hoverLogo || header != state_.hoverHeader
        || link != state_.hoverLinkButton || invert != state_.hoverInvert
        || selector.channel != state_.hoverEffectChannel
        || (selector.channel >= 0 && selector.segment != state_.hoverEffectSegment)
        || onChannel != state_.hoverOnChannel || knob != state_.hoverKnob;
    if (!changed)
        return;
    state_.hoverGrip = grip;
    state_.hoverLogo = logo;
    state_.hoverHeader = header;
    state_.hoverLinkButton = link;
    state_.hoverInvert = invert;
    state_.hoverEffectChannel = selector.channel;
    state_.hoverEffectSegment = selector.segment;
    state_.hoverOnChannel = onChannel;
    state_.hoverKnob = knob;
    host_.repaint();
}

// ---------------------------------------------------------------------------------------------
// Wheel

bool InputController::scroll(float windowX, float windowY, float deltaY, unsigned modifiers)
{
    const int direction = deltaY > 0.0f ? 1 : deltaY < 0.0f ? -1 : 0;
    if (state_.dragKnob >= 0 || state_.saveDialogOpen)
        return true;
    const Point p = toDesign(windowX, windowY);
    if (state_.presetListOpen) {
        const int count = static_cast<int>(state_.presetEntries.size());
        const int lastFirstRow = count - HitAreas::visiblePresetRows(count);
        // Wheel up shows earlier rows.
        state_.presetListScroll = std::clamp(state_.presetListScroll - direction, 0, lastFirstRow);
        state_.presetListHover = HitAreas::presetListRow(p.x, p.y, state_.presetListScroll, count);
        return handled();
    }
    if (state_.effectListChannel >= 0 || direction == 0)
        return true;
    const int id = HitAreas::knob(p.x, p.y, editor_);
    if (id < 0)
        return false;
    wheelOnKnob(id, direction, modifiers);
    return true;
}

void InputController::wheelOnKnob(int id, int direction, unsigned modifiers)
{
    const int slot = knobSlot(id);
    const int channel = knobChannel(id);
    const ParamSpec& spec = editor_.slotSpec(slot, channel);
    const bool fine = (modifiers & kShiftModifier) != 0;
    float step = fine ? kFineWheelStep : kWheelStep;
    if (spec.scale == kScaleInteger)
        step = 1.0f / (spec.max - spec.min); // one value step
    else if (slot == kSlotVolume)
        step = fine ? kVolumeFineWheelStep : kVolumeWheelStep;
    const SlotPositions start = editor_.slotPositions(slot);
    // Wheel steps on one knob in quick succession undo together.
    const UndoController::Scope undoStep(undo_, id, window_.monotonicNanoseconds());
    editor_.beginSlotEdit(id);
    editor_.setSlotPosition(slot, channel, start[channel] + direction * step, start);
    editor_.endSlotEdit(id);
}

// ---------------------------------------------------------------------------------------------
// Keyboard: the save dialog takes every key while it is open; otherwise only undo and redo.

bool InputController::key(bool isPress, unsigned keyCode, unsigned modifiers)
{
    if (state_.saveDialogOpen)
        return saveDialogKey(isPress, keyCode);
    return historyKey(isPress, keyCode, modifiers);
}

bool InputController::historyKey(bool isPress, unsigned keyCode, unsigned modifiers)
{
    const unsigned letter = keyCode >= 'A' && keyCode <= 'Z' ? keyCode - 'A' + 'a' : keyCode;
    if ((modifiers & kControlModifier) == 0 || (letter != 'z' && letter != 'y'))
        return false;
    if (!isPress)
        return true;
    if (letter == 'y' || (modifiers & kShiftModifier) != 0)
        undo_.redo();
    else
        undo_.undo();
    return handled();
}

bool InputController::saveDialogKey(bool isPress, unsigned keyCode)
{
    if (!isPress)
        return true;
    switch (keyCode) {
    case kKeyBackspaceCode:
    case kKeyDeleteCode:
        if (state_.saveNameSelected)
            state_.saveName.clear();
        else
            removeLastCharacter(state_.saveName);
        state_.saveNameSelected = false;
        state_.saveMessage.clear();
        break;
    case kKeyEnterCode:
        presets_.savePreset();
        break;
    case kKeyEscapeCode:
        state_.saveDialogOpen = false;
        break;
    default:
        break;
    }
    return handled();
}

bool InputController::character(uint32_t code, const char* utf8)
{
    if (!state_.saveDialogOpen)
        return false;
    if (code < kFirstPrintableCode || code == kDeleteCode)
        return true;
    if (state_.saveNameSelected)
        state_.saveName.clear();
    state_.saveNameSelected = false;
    state_.saveMessage.clear();
    if (state_.saveName.size() <= kLongestNameBeforeAppend) {
        if (code > kLastAsciiCode)
            state_.saveName += utf8 != nullptr ? utf8 : "";
        else
            state_.saveName += static_cast<char>(code);
    }
    return handled();
}

} // namespace mirrafex
