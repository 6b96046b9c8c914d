/*
 * Maps window input to editor actions, converting each pointer position from window pixels into
 * the design canvas through a CanvasTransform built from the current window size. Presses go
 * through a fixed priority: an open overlay first, then the about box and logo, then the header,
 * grip, selectors, switches, meters, knobs and value texts. Motion drives a resize, a drag,
 * overlay hover or ordinary hover. All interaction state lives in the shared EditorState, so drag,
 * readout, hover and double-click tracking carry over between events. A knob drag opens an undo
 * step and an editor slot edit at the press, and release or cancelDrag must close both.
 */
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
// 400 ms between two presses on the same knob or value text counts as a double click.
constexpr int64_t kDoubleClickNanoseconds = 400000000;
constexpr float kVolumeWheelStep = 1.0f / 144.0f; // 0.5 dB
constexpr float kVolumeFineWheelStep = 1.0f / 720.0f; // 0.1 dB
// One notch moves a plain knob by 0.01 travel, or by 0.002 with Shift. Volume and integer knobs
// use their own steps in wheelOnKnob.
constexpr float kWheelStep = 0.01f;
constexpr float kFineWheelStep = 0.002f;
// A name of 27 bytes still takes one more character, so typed ASCII stops at 28 bytes. A character
// above 127 appended at 27 bytes adds all of its UTF-8 bytes.
constexpr size_t kLongestNameBeforeAppend = 27; // bytes; a character is appended up to here
constexpr char32_t kFirstPrintableCode = 32;
constexpr char32_t kDeleteCode = 127;
constexpr char32_t kLastAsciiCode = 127;
// Wheel sums by target: a knob's coarse and fine steps apart, the preset list apart.
constexpr int kFineWheelTargets = kNumKnobs;
// Fine sums are keyed at a knob's id plus kNumKnobs and the preset list after both ranges, so
// coarse and fine wheeling on one knob, and list scrolling, are summed apart.
constexpr int kPresetListWheelTarget = 2 * kNumKnobs;

// A knob id names a slot and a channel; the mix slot gets its own drag sensitivity.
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
    , entry_(parts.state, parts.editor, parts.undo, parts.host, parts.window)
{
}

// The transform is built anew on each call from the current window size, so a resize applies to
// the very next event.
InputController::Point InputController::toDesign(float windowX, float windowY) const
{
    const CanvasTransform canvas(static_cast<float>(window_.windowWidth()), static_cast<float>(window_.windowHeight()));
    return {canvas.toDesignX(windowX), canvas.toDesignY(windowY)};
}

float InputController::pixelsPerUnit() const
{
    return CanvasTransform(static_cast<float>(window_.windowWidth()), static_cast<float>(window_.windowHeight()))
        .scale();
}

// Every consumed event that changes what is drawn returns through here, which repaints and reports
// the event handled.
bool InputController::handled()
{
    host_.repaint();
    return true;
}

bool InputController::anyOverlayOpen() const
{
    // An effect list is open while effectListChannel names its channel (0 or more).
    return state_.saveDialogOpen || state_.presetListOpen || state_.effectListChannel >= 0 || state_.aboutOpen
        || entry_.isOpen();
}

// ---------------------------------------------------------------------------------------------
// Buttons

bool InputController::mouseButton(int button, bool isPress, float windowX, float windowY, unsigned modifiers)
{
    // The secondary button is checked before the press/release split because it keeps its own
    // release bookkeeping. Buttons other than these two are left to the host.
    if (button == kSecondaryButton)
        return secondaryButton(isPress, toDesign(windowX, windowY));
    if (button != kPrimaryButton)
        return false;
    if (!isPress)
        return release();
    return press(windowX, toDesign(windowX, windowY), modifiers);
}

bool InputController::release()
{
    // Only one of resizing and dragging can be under way; a release with neither is left to the
    // host.
    if (state_.resizing) {
        state_.resizing = false;
    } else if (state_.dragKnob >= 0) {
        // Ends the editor's slot edit and closes the undo step that pressKnob opened. Clearing
        // readoutKnob here also drops the drag's readout.
        editor_.endSlotEdit();
        state_.dragKnob = -1;
        state_.readoutKnob = -1;
        undo_.endStep();
    } else {
        return false;
    }
    return handled();
}

// A right click on a knob resets it, as a double click does; anywhere else it is the host's (it
// may offer a menu there), and so is every right click while something else is going on.
bool InputController::secondaryButton(bool isPress, Point p)
{
    // A release is claimed only if its press was, so the host never sees a release without its
    // press.
    if (!isPress) {
        const bool taken = state_.secondaryPressTaken;
        state_.secondaryPressTaken = false;
        return taken;
    }
    state_.secondaryPressTaken = false;
    if (anyOverlayOpen() || state_.dragKnob >= 0 || state_.resizing)
        return false;
    const int id = HitAreas::knob(p.x, p.y, editor_, pixelsPerUnit());
    if (id < 0)
        return false;
    hideReadout();
    resetKnob(id);
    // Forgets the last left click, so a left press just after this reset does not count as its
    // second click.
    state_.lastClickKnob = -1;
    state_.secondaryPressTaken = true;
    return handled();
}

bool InputController::press(float windowX, Point p, unsigned modifiers)
{
    // A release lost on its way (let go outside the window) leaves a drag open: its gestures and
    // its undo step close before this press counts.
    if (state_.dragKnob >= 0)
        release();
    hideReadout();
    // An open overlay takes the press and closes (the save dialog only on CANCEL or outside, the
    // entry field only outside).
    if (state_.saveDialogOpen) {
        pressInSaveDialog(p);
        return handled();
    }
    if (entry_.isOpen()) {
        if (!HitAreas::valueEntryField(p.x, p.y, state_.entryKnob))
            entry_.close();
        return handled();
    }
    if (state_.presetListOpen) {
        // The row is hit-tested against the scroll at the press. The list then closes whether or
        // not a row was hit, so a miss only closes it.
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
            // The chosen type is one undo step, opened and closed by the scope around the edit.
            const UndoController::Scope step(undo_);
            editor_.setEffectType(channel, row);
        }
        return handled();
    }
    const float scale = pixelsPerUnit();
    // A press with the about box open closes it. On the logo the press ends there, so the same
    // click does not reopen the box; anywhere else it goes on to the controls. repaint is called
    // directly because handled() would end the press.
    if (state_.aboutOpen) {
        state_.aboutOpen = false;
        host_.repaint();
        if (HitAreas::logo(p.x, p.y, scale))
            return true;
    } else if (HitAreas::logo(p.x, p.y, scale)) {
        state_.aboutOpen = true;
        return handled();
    }
    return pressOnControls(windowX, p, modifiers);
}

bool InputController::pressOnControls(float windowX, Point p, unsigned modifiers)
{
    const float scale = pixelsPerUnit();
    // The first area hit wins where areas overlap. updateHover excludes knobs in the same cases,
    // so hover and press agree.
    if (const int element = HitAreas::headerElement(p.x, p.y, scale); element != kHoverNone)
        return pressInHeader(element);
    if (HitAreas::resizeGrip(p.x, p.y)) {
        state_.resizing = true;
        // This is the pointer's distance from the right window edge in pixels. It is kept during
        // the resize so the edge stays that far from the pointer.
        state_.grabOffset = static_cast<float>(window_.windowWidth()) - windowX;
        return handled();
    }
    if (const EffectSelectorHit selector = HitAreas::effectSelector(p.x, p.y); selector.channel >= 0) {
        // Segment 1 opens the list for its channel; segment 0 steps the type back and any other
        // segment steps it forward.
        if (selector.segment == 1) {
            state_.effectListChannel = selector.channel;
            state_.effectListHover = -1;
        } else {
            const UndoController::Scope step(undo_);
            editor_.stepEffectType(selector.channel, selector.segment == 0 ? -1 : 1);
        }
        return handled();
    }
    if (const int channel = HitAreas::onSwitch(p.x, p.y, scale); channel >= 0) {
        const UndoController::Scope step(undo_);
        editor_.toggleOn(channel);
        return handled();
    }
    if (const int link = HitAreas::linkButton(p.x, p.y, scale); link >= 0) {
        const UndoController::Scope step(undo_);
        // A switch value above 0.5 counts as on, so each press flips it.
        editor_.setSwitch(link, editor_.value(link) > 0.5f ? 0.0f : 1.0f);
        return handled();
    }
    if (HitAreas::autoGain(p.x, p.y, scale)) {
        const UndoController::Scope step(undo_);
        editor_.setSwitch(kParamAutoGain, editor_.value(kParamAutoGain) > 0.5f ? 0.0f : 1.0f);
        return handled();
    }
    // A meter click counts only while the meters are shown.
    if (meters_.shown() && HitAreas::meter(p.x, p.y)) {
        meters_.requestHoldReset();
        return handled();
    }
    if (HitAreas::invert(p.x, p.y, scale)) {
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
    if (const int id = HitAreas::knob(p.x, p.y, editor_, scale); id >= 0) {
        // kResetClickModifier is Command on macOS and Control elsewhere; such a click resets the
        // knob instead of starting a drag.
        if ((modifiers & kResetClickModifier) != 0) {
            resetKnob(id);
            state_.lastClickKnob = -1;
        } else {
            pressKnob(id, p.y);
        }
        return handled();
    }
    if (const int id = HitAreas::valueText(p.x, p.y, editor_, scale); id >= 0) {
        pressValueText(id);
        return handled();
    }
    return false;
}

bool InputController::pressInHeader(int element)
{
    switch (element) {
    case kHoverPresetBox:
        // The preset entries are asked for before the list is shown, and the list then starts at
        // its first row with no hover.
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
    // Header parts without an action here are left to the host.
    default:
        return false;
    }
    return handled();
}

void InputController::pressInSaveDialog(Point p)
{
    // Save saves and Cancel closes, as does a press outside the dialog. Any other press inside the
    // dialog does nothing.
    const SaveDialogButton button = HitAreas::saveDialogButton(p.x, p.y);
    if (button == SaveDialogButton::kSave)
        presets_.savePreset();
    else if (button == SaveDialogButton::kCancel || !HitAreas::saveDialog(p.x, p.y))
        state_.saveDialogOpen = false;
}

// A second press on the same knob within the window resets it to its default; otherwise the
// press starts a drag. Its gestures begin only when the drag changes a value.
void InputController::pressKnob(int id, float y)
{
    const int slot = knobSlot(id);
    const int channel = knobChannel(id);
    const int64_t now = window_.monotonicNanoseconds();
    // The click time advances even when the press is not a double click, so each click is timed
    // from the one before it. Presses at 0 ms and 300 ms reset the knob; the reset clears
    // lastClickKnob, so a third press starts a drag.
    if (id == state_.lastClickKnob) {
        const int64_t previous = state_.lastClickTime;
        state_.lastClickTime = now;
        if (now - previous < kDoubleClickNanoseconds) {
            resetKnob(id);
            state_.lastClickKnob = -1;
            return;
        }
    } else {
        state_.lastClickKnob = id;
        state_.lastClickTime = now;
    }
    // The group's positions at the press are kept in dragGroup and passed with every move, so each
    // move is applied from where the press found the group. The channel's own position is the
    // drag's starting point.
    const SlotPositions start = editor_.slotPositions(slot);
    state_.dragKnob = id;
    state_.dragLastY = y;
    state_.dragPosition = start[channel];
    state_.dragGroup = start;
    state_.readoutKnob = id;
    state_.readoutFromWheel = false;
    // The undo step opens before the slot edit begins, and release() ends them in the reverse
    // order.
    undo_.beginStep(); // closed by the release
    editor_.beginSlotEdit(id);
}

// The knob to its default; linked knobs move by the same travel, not to their own defaults.
void InputController::resetKnob(int id)
{
    // The default value is converted into knob travel before it is set, the same units the wheel
    // passes to setKnobPosition.
    const ParamSpec& spec = editor_.slotSpec(knobSlot(id), knobChannel(id));
    const UndoController::Scope step(undo_);
    editor_.setKnobPosition(id, toPosition(spec, spec.def));
}

// A second press on the same value text within the double-click window opens the entry field.
void InputController::pressValueText(int id)
{
    const int64_t now = window_.monotonicNanoseconds();
    // A first press only records the text and the time. A second press within 400 ms opens the
    // entry field and forgets the click, so a third press does not reopen it.
    if (id == state_.lastValueClickKnob && now - state_.lastValueClickTime < kDoubleClickNanoseconds) {
        state_.lastValueClickKnob = -1;
        entry_.open(id);
        return;
    }
    state_.lastValueClickKnob = id;
    state_.lastValueClickTime = now;
}

// ---------------------------------------------------------------------------------------------
// Motion

bool InputController::motion(float windowX, float windowY, unsigned modifiers)
{
    // Resize and drag capture the pointer. They, the entry field and the overlays report the
    // motion as handled; only plain hover leaves it to the host.
    if (state_.resizing) {
        resizeTo(windowX);
        return true;
    }
    const Point p = toDesign(windowX, windowY);
    if (state_.dragKnob >= 0) {
        dragTo(p.y, modifiers);
        return true;
    }
    if (entry_.isOpen())
        return true;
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
    // The pointer plus its grab offset is the wanted width in pixels. It is divided by the design
    // width at the effective scale factor to give a size ratio.
    const float ratio = static_cast<float>((windowX + state_.grabOffset) / (kDesignWidth * sf));
    const WindowSize size = SizePersistence::sizeForRatio(ratio, sf);
    window_.setWindowSize(size.width, size.height);
}

void InputController::dragTo(float y, unsigned modifiers)
{
    const int id = state_.dragKnob;
    const int slot = knobSlot(id);
    const int channel = knobChannel(id);
    // The drag position is clamped to 0..1 after each move, so a drag past either end goes no
    // further.
    float sensitivity = isMixKnob(id) ? kMixDragSensitivity : kDragSensitivity;
    if (modifiers & kShiftModifier)
        sensitivity *= kFineFactor;
    // Moving up raises the value.
    state_.dragPosition = std::clamp(state_.dragPosition + sensitivity * (state_.dragLastY - y), 0.0f, 1.0f);
    // setSlotPosition receives the group's positions from the press along with the dragged
    // channel's new position.
    editor_.setSlotPosition(slot, channel, state_.dragPosition, state_.dragGroup);

    // When a linked knob stopped the move, follow the value; integer steps keep the fraction so
    // that a slow drag still steps.
    const int index = editor_.slotParameter(slot, channel);
    // A negative index means the slot has no parameter, so there is nothing to resync to. Suppose
    // the drag asks for 0.80 but a linked knob holds the value at 0.70. The gap of 0.10 exceeds
    // 0.02, so dragPosition becomes 0.70, and moving back down answers at once instead of first
    // covering 0.10 unseen.
    if (index >= 0) {
        const ParamSpec& spec = editor_.slotSpec(slot, channel);
        const float actual = toPosition(spec, editor_.value(index));
        if (std::fabs(actual - state_.dragPosition) > kResyncThreshold && spec.scale != kScaleInteger)
            state_.dragPosition = actual;
    }
    // The last y advances after every move, so each move counts only the motion since the previous
    // one.
    state_.dragLastY = y;
}

// Escape during a drag: the knobs go back where the press found them, and no undo step remains.
void InputController::cancelDrag()
{
    // Unlike release(), this cancels the undo step instead of ending it.
    editor_.endSlotEdit();
    state_.dragKnob = -1;
    state_.readoutKnob = -1;
    undo_.cancelStep();
}

// Repaints only when the hovered button or row changes, so motion within one row costs nothing.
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
    const float scale = pixelsPerUnit();
    const int header = HitAreas::headerElement(p.x, p.y, scale);
    const int link = HitAreas::linkButton(p.x, p.y, scale);
    // The invert area is not hovered where it overlaps a link button, which matches
    // pressOnControls trying the link button first.
    const bool invert = HitAreas::invert(p.x, p.y, scale) && link < 0;
    const bool autoGain = HitAreas::autoGain(p.x, p.y, scale);
    // Auto gain hover is tracked and repainted on its own, outside the change test below.
    if (autoGain != state_.hoverAutoGain) {
        state_.hoverAutoGain = autoGain;
        host_.repaint();
    }
    const bool grip = HitAreas::resizeGrip(p.x, p.y);
    const EffectSelectorHit selector = HitAreas::effectSelector(p.x, p.y);
    const int onChannel = HitAreas::onSwitch(p.x, p.y, scale);
    // Knobs and value texts are hovered only where no selector, on switch, link button or invert
    // area is. A value text is hovered only where no knob is.
    const bool knobsReachable = !invert && selector.channel < 0 && link < 0 && onChannel < 0;
    const int knob = knobsReachable ? HitAreas::knob(p.x, p.y, editor_, scale) : -1;
    const int valueText = knobsReachable && knob < 0 ? HitAreas::valueText(p.x, p.y, editor_, scale) : -1;
    const bool logo = HitAreas::logo(p.x, p.y, scale);
    // The readout of wheel steps goes with the pointer leaving their knob.
    if (state_.readoutFromWheel && state_.readoutKnob >= 0 && knob != state_.readoutKnob)
        hideReadout();

    // The selector segment counts only while a selector is hovered, so segment changes away from
    // the selectors cause no repaint.
    const bool changed = grip != state_.hoverGrip || logo != state_.hoverLogo || header != state_.hoverHeader
        || link != state_.hoverLinkButton || invert != state_.hoverInvert
        || selector.channel != state_.hoverEffectChannel
        || (selector.channel >= 0 && selector.segment != state_.hoverEffectSegment)
        || onChannel != state_.hoverOnChannel || knob != state_.hoverKnob || valueText != state_.hoverValueText;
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
    state_.hoverValueText = valueText;
    host_.repaint();
}

void InputController::hideReadout()
{
    if (state_.readoutKnob < 0)
        return;
    state_.readoutKnob = -1;
    state_.readoutFromWheel = false;
    host_.repaint();
}

void InputController::idle(int64_t now)
{
    if (state_.readoutKnob < 0 || !state_.readoutFromWheel)
        return;
    // The hide time is set by the first idle after a wheel step, since wheelOnKnob resets it to
    // -1. The readout then stays kWheelReadoutNanoseconds after that idle, and each new step
    // restarts the wait.
    if (state_.readoutHideTime < 0)
        state_.readoutHideTime = now + kWheelReadoutNanoseconds;
    else if (now >= state_.readoutHideTime)
        hideReadout();
}

// ---------------------------------------------------------------------------------------------
// Wheel

bool InputController::scroll(float windowX, float windowY, float deltaX, float deltaY, unsigned modifiers)
{
    // During a drag, in the save dialog and in the entry field, the wheel is swallowed.
    if (state_.dragKnob >= 0 || state_.saveDialogOpen || entry_.isOpen())
        return true;
    const bool fine = (modifiers & kShiftModifier) != 0;
    double delta = deltaY;
    // The horizontal delta is used only with Shift held and no vertical motion.
    if (delta == 0.0 && fine)
        delta = verticalFromHorizontalWheel(deltaX);
    const int64_t now = window_.monotonicNanoseconds();
    const Point p = toDesign(windowX, windowY);
    if (state_.presetListOpen) {
        const int count = static_cast<int>(state_.presetEntries.size());
        // With 20 entries and 8 visible rows, the last first row is 12, so the scroll stays within
        // 0..12. With fewer entries than rows the value goes negative, and the scroll is held at
        // 0.
        const int lastFirstRow = count - HitAreas::visiblePresetRows(count);
        // Wheel up shows earlier rows.
        const int notches = wheel_.addNotches(kPresetListWheelTarget, delta, now);
        state_.presetListScroll = std::clamp(state_.presetListScroll - notches, 0, std::max(lastFirstRow, 0));
        state_.presetListHover = HitAreas::presetListRow(p.x, p.y, state_.presetListScroll, count);
        return handled();
    }
    // With an effect list open, or with no vertical motion, the wheel is swallowed without acting.
    if (state_.effectListChannel >= 0 || delta == 0.0)
        return true;
    const int id = HitAreas::knob(p.x, p.y, editor_, pixelsPerUnit());
    // Off the knobs, the wheel goes back to the host.
    if (id < 0)
        return false;
    // addNotches gives whole notches from the fractions summed for this target. Small touchpad
    // deltas may therefore yield 0 and edit nothing until they add up.
    const int notches = wheel_.addNotches(fine ? id + kFineWheelTargets : id, delta, now);
    if (notches != 0)
        wheelOnKnob(id, notches, fine);
    return true;
}

void InputController::wheelOnKnob(int id, int notches, bool fine)
{
    const int slot = knobSlot(id);
    const int channel = knobChannel(id);
    const ParamSpec& spec = editor_.slotSpec(slot, channel);
    float step = fine ? kFineWheelStep : kWheelStep;
    // Integer knobs step one value per notch whatever the modifier: a range of 0..4 gives 0.25
    // travel per notch.
    if (spec.scale == kScaleInteger)
        step = 1.0f / (spec.max - spec.min); // one value step
    else if (slot == kSlotVolume)
        step = fine ? kVolumeFineWheelStep : kVolumeWheelStep;
    {
        // Wheel steps on one knob in quick succession undo together.
        const UndoController::Scope undoStep(undo_, id, window_.monotonicNanoseconds());
        // The move starts from the channel's current position, so notches add to wherever the knob
        // is.
        editor_.setKnobPosition(id, editor_.slotPositions(slot)[channel] + static_cast<float>(notches) * step);
    }
    state_.readoutKnob = id;
    state_.readoutFromWheel = true;
    // Restarts the readout timer, which idle() arms on its next call.
    state_.readoutHideTime = -1;
    host_.repaint();
}

// ---------------------------------------------------------------------------------------------
// Keyboard: the save dialog and the entry field take every key while they are open; otherwise
// Escape and undo and redo.

bool InputController::key(bool isPress, unsigned keyCode, unsigned modifiers)
{
    if (state_.saveDialogOpen)
        return saveDialogKey(isPress, keyCode);
    if (entry_.isOpen()) {
        entry_.key(isPress, keyCode);
        return true;
    }
    // Escape and the undo shortcuts act only when neither the save dialog nor the entry field is
    // open.
    if (keyCode == kKeyEscapeCode)
        return escapeKey(isPress);
    return historyKey(isPress, keyCode, modifiers);
}

// Escape takes back a drag in progress, or closes the open list or the about box.
bool InputController::escapeKey(bool isPress)
{
    const bool dragging = state_.dragKnob >= 0;
    // With nothing to take back or close, Escape goes to the host.
    if (!dragging && state_.effectListChannel < 0 && !state_.presetListOpen && !state_.aboutOpen)
        return false;
    // The release of an Escape that acts is claimed too, so the host sees neither half.
    if (!isPress)
        return true;
    if (dragging) {
        cancelDrag();
    } else {
        state_.effectListChannel = -1;
        state_.effectListHover = -1;
        state_.presetListOpen = false;
        state_.presetListHover = -1;
        state_.aboutOpen = false;
    }
    return handled();
}

bool InputController::historyKey(bool isPress, unsigned keyCode, unsigned modifiers)
{
    // Upper-case letters fold to lower case because the code may arrive in either case.
    const unsigned letter = keyCode >= 'A' && keyCode <= 'Z' ? keyCode - 'A' + 'a' : keyCode;
    if ((modifiers & kControlModifier) == 0 || (letter != 'z' && letter != 'y'))
        return false;
    if (!isPress)
        return true;
    // Ctrl+Y redoes with or without Shift, Ctrl+Shift+Z redoes, and Ctrl+Z undoes.
    if (letter == 'y' || (modifiers & kShiftModifier) != 0)
        undo_.redo();
    else
        undo_.undo();
    return handled();
}

bool InputController::saveDialogKey(bool isPress, unsigned keyCode)
{
    // Releases and unlisted keys are claimed too, so no key reaches the host while the dialog is
    // open.
    if (!isPress)
        return true;
    switch (keyCode) {
    case kKeyBackspaceCode:
    case kKeyDeleteCode:
        // A selected name is removed whole; otherwise only its last character goes. Either way,
        // the selection and any message are cleared.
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
    // The save dialog takes characters before the entry field does, matching the order in key().
    if (entry_.isOpen() && !state_.saveDialogOpen) {
        entry_.character(code);
        return true;
    }
    if (!state_.saveDialogOpen)
        return false;
    // Control codes and DEL are swallowed without editing the name.
    if (code < kFirstPrintableCode || code == kDeleteCode)
        return true;
    // The first character typed over a selected name replaces it.
    if (state_.saveNameSelected)
        state_.saveName.clear();
    state_.saveNameSelected = false;
    state_.saveMessage.clear();
    if (state_.saveName.size() <= kLongestNameBeforeAppend) {
        // ASCII goes in as one byte. Codes above 127 go in as the UTF-8 bytes given, and a null
        // pointer adds nothing.
        if (code > kLastAsciiCode)
            state_.saveName += utf8 != nullptr ? utf8 : "";
        else
            state_.saveName += static_cast<char>(code);
    }
    return handled();
}

} // namespace mirrafex
