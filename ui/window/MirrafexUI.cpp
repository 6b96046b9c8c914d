/*
 * Connects the plug-in framework's UI to the editor. The constructor builds the window adapter,
 * linked editor, undo and compare controllers, preset handling, input router and instance
 * connection, each from references to the ones listed before it. Keyboard, mouse, motion and
 * scroll events go to the input router; mouse and scroll events stamp their time first. Painting
 * maps the design canvas into the window. Host callbacks mirror parameter values and stored state,
 * and idle handles window size, input timers and the link to the plug-in instance for the shared
 * undo history and the meters.
 */
#include "ui/window/MirrafexUI.hpp"

#include "plugin/model/StateSpecs.hpp"
#include "ui/CanvasTransform.hpp"
#include "ui/EditorGeometry.hpp"
#include "ui/window/EditorPainter.hpp"

#include <chrono>
#include <cmath>
#include <cstring>

START_NAMESPACE_DISTRHO

using namespace mirrafex;

// The framework's UI is built at the design size, unscaled.
MirrafexUI::MirrafexUI()
    : UI(static_cast<uint>(kDesignWidth), static_cast<uint>(kDesignHeight), false)
    , host_(*this)
    , editor_(host_)
    , undo_(editor_, state_, host_)
    , compare_(editor_, state_, host_, undo_)
    , presets_(state_, editor_, undo_, host_, host_)
    , input_({state_, editor_, presets_, undo_, compare_, meters_, host_, host_})
    , instance_(host_, InstanceConnection::newToken())
{
    // The framework's factor passed through SizePersistence, used for the minimum size and the
    // first size.
    const double sf = scaleFactor();
    // The minimum size scales with the factor; the aspect ratio is kept and the framework does not
    // scale automatically, because onNanoDisplay applies its own transform.
    setGeometryConstraints(
        static_cast<uint>(kMinWindowWidth * sf), static_cast<uint>(kMinWindowHeight * sf), true, false, true);
    // For example, a 900 × 700 design at a factor of 1.5 becomes a 1350 × 1050 window.
    if (sf != 1.0)
        setSize(static_cast<uint>(std::lround(kDesignWidth * sf)), static_cast<uint>(std::lround(kDesignHeight * sf)));
    // Loads the framework's shared NanoVG resources before the first paint draws text.
    loadSharedResources();
}

double MirrafexUI::scaleFactor() const
{
    return SizePersistence::effectiveScaleFactor(getScaleFactor());
}

namespace {

int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Prefers the time of the last stamped event, so timing follows the events' own clock; without one
// it falls back to the steady clock.
int64_t MirrafexUI::WindowHost::monotonicNanoseconds() const
{
    if (eventClock.hasTime())
        return eventClock.nanoseconds();
    return steadyNanoseconds();
}

bool MirrafexUI::onKeyboard(const KeyboardEvent& event)
{
    return input_.key(event.press, event.key, event.mod);
}

bool MirrafexUI::onCharacterInput(const CharacterInputEvent& event)
{
    return input_.character(event.character, event.string);
}

bool MirrafexUI::onMouse(const MouseEvent& event)
{
    // Stamped before the router runs, so the router reads this event's time.
    host_.eventClock.stamp(event.time);
    return input_.mouseButton(static_cast<int>(event.button), event.press, static_cast<float>(event.pos.getX()),
        static_cast<float>(event.pos.getY()), event.mod);
}

bool MirrafexUI::onMotion(const MotionEvent& event)
{
    // Motion leaves the event clock's stamp as it is.
    return input_.motion(static_cast<float>(event.pos.getX()), static_cast<float>(event.pos.getY()), event.mod);
}

bool MirrafexUI::onScroll(const ScrollEvent& event)
{
    // Wheel steps are timed by their own stamps: runs of them undo together, and pauses end the
    // sums of fractions of a notch.
    host_.eventClock.stamp(event.time);
    return input_.scroll(static_cast<float>(event.pos.getX()), static_cast<float>(event.pos.getY()),
        static_cast<float>(event.delta.getX()), static_cast<float>(event.delta.getY()), event.mod);
}

void MirrafexUI::onNanoDisplay()
{
    // Fits the design canvas into the window; the offset then the uniform scale let every painter
    // draw in design units.
    const CanvasTransform canvas(static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    save();
    translate(canvas.offsetX(), canvas.offsetY());
    scale(canvas.scale(), canvas.scale());
    EditorPainter(*this, state_, editor_, undo_, meters_).paint();
    restore();
}

void MirrafexUI::parameterChanged(uint32_t index, float value)
{
    // Repaints only when mirrorValue reports that the mirrored value changed.
    if (editor_.mirrorValue(static_cast<int>(index), value))
        repaint();
}

void MirrafexUI::stateChanged(const char* key, const char* value)
{
    // A state call without a key or value is ignored.
    if (key == nullptr || value == nullptr)
        return;
    if (std::strcmp(key, kScaleState.key) == 0) {
        // The stored scale goes to size persistence, which acts on it during idle.
        size_.receiveState(value);
    } else if (std::strcmp(key, kPresetState.key) == 0) {
        // A preset name from the stored state counts as unmodified.
        state_.presetName = value;
        editor_.setPresetModified(false);
        repaint();
    }
}

void MirrafexUI::uiIdle()
{
    // Each idle call does at most one size action: a resize or the storage of the scale state.
    const SizeIdleAction action = size_.idle(static_cast<int>(getWidth()), getScaleFactor(), state_.resizing);
    if (action.kind == SizeIdleAction::kResize)
        setSize(static_cast<uint>(action.size.width), static_cast<uint>(action.size.height));
    else if (action.kind == SizeIdleAction::kStoreState)
        setState(kScaleState.key, action.state.c_str());
    // Input timers run on the steady clock, not the event clock.
    input_.idle(steadyNanoseconds());
    followInstance();
}

// Finds the plug-in instance after opening, settles where the undo history and the A/B sets
// live, and shows each new meter reading that changes what the meters draw.
void MirrafexUI::followInstance()
{
    // Polling for the instance waits while an undo step is open, so the session in use does not
    // change partway through a step; once found, the adopted session replaces the one undo was
    // using.
    if (!undo_.stepOpen() && instance_.poll(steadyNanoseconds()))
        undo_.useSession(instance_.adoptSession(undo_.sharedSession()));
    if (!instance_.linked())
        return;
    // Meters are first shown once the instance is linked.
    if (!meters_.shown()) {
        meters_.setShown(true);
        repaint();
    }
    // A hold reset asked for in the display is passed on to the instance.
    if (meters_.takeHoldResetRequest())
        instance_.requestHoldReset();
    MeterReadings readings;
    uint32_t number = 0;
    // A reading number that matches the last one shown is skipped; a new one repaints only if it
    // changes what the meters draw.
    if (instance_.readMeters(readings, number) && number != shownMeterReading_) {
        shownMeterReading_ = number;
        if (meters_.update(readings))
            repaint();
    }
}

END_NAMESPACE_DISTRHO
