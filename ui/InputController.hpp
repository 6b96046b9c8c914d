// Turns the window's pointer, wheel and keyboard events into edits and editor-state changes:
// hover tracking, header clicks, switches, effect selectors, knob drags (Shift for fine) with
// double-click reset, Ctrl+click and right-click reset, wheel steps summed from fractions of a
// notch, typed values (a double click on a value text), Escape, the overlays, the resize grip,
// the save dialog's text entry, undo and redo (buttons, Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y), A/B
// switching and the meters' hold reset. Positions arrive in window pixels and are mapped into
// the design canvas here.
//
// Every gesture that edits is one undo step: a press that edits at once (a switch, an effect
// arrow, a reset) and a typed value open and close their step around the edit; a knob drag
// opens its step at the press and closes it at the release (Escape takes it back); a wheel step
// is a step of a run on its knob.
#pragma once

#include "ui/CompareController.hpp"
#include "ui/EditorHost.hpp"
#include "ui/EditorState.hpp"
#include "ui/InputCodes.hpp"
#include "ui/LinkedEditor.hpp"
#include "ui/MeterDisplay.hpp"
#include "ui/PresetController.hpp"
#include "ui/UndoController.hpp"
#include "ui/ValueEntryController.hpp"
#include "ui/WheelAccumulator.hpp"
#include "ui/WindowServices.hpp"

#include <cstdint>

namespace mirrafex {

class InputController {
public:
    // A readout shown by wheel steps stays this long after the last one.
    static constexpr int64_t kWheelReadoutNanoseconds = 1000000000;

    // The collaborators an event may set to work.
    struct Parts {
        EditorState& state;
        LinkedEditor& editor;
        PresetController& presets;
        UndoController& undo;
        CompareController& compare;
        MeterDisplay& meters;
        EditorHost& host;
        WindowServices& window;
    };
    explicit InputController(const Parts& parts);

    // Each returns whether the event was handled; unhandled events may go on to the host.
    bool mouseButton(int button, bool press, float windowX, float windowY, unsigned modifiers = 0);
    bool motion(float windowX, float windowY, unsigned modifiers);
    // Deltas in notches (fractions from touchpads and fine wheels), wheel up positive.
    bool scroll(float windowX, float windowY, float deltaX, float deltaY, unsigned modifiers);
    // `keyCode`: the key's character without modifiers (letters may come in either case).
    bool key(bool press, unsigned keyCode, unsigned modifiers = 0);
    // `utf8`: the character's bytes, used for codes above 127.
    bool character(uint32_t code, const char* utf8);
    // The window's idle, `now` in ns of a monotonic clock: ends the readout of wheel steps.
    void idle(int64_t now);

private:
    struct Point {
        float x, y;
    };
    Point toDesign(float windowX, float windowY) const;
    // Window pixels per design unit.
    float pixelsPerUnit() const;

    bool release();
    bool press(float windowX, Point p, unsigned modifiers);
    bool secondaryButton(bool press, Point p);
    bool pressOnControls(float windowX, Point p, unsigned modifiers);
    bool pressInHeader(int element);
    void pressInSaveDialog(Point p);
    void pressKnob(int id, float y);
    void pressValueText(int id);
    void resetKnob(int id);
    void dragTo(float y, unsigned modifiers);
    void cancelDrag();
    void resizeTo(float windowX);
    void hoverOverlay(Point p);
    void updateHover(Point p);
    void hideReadout();
    void wheelOnKnob(int id, int notches, bool fine);
    bool saveDialogKey(bool press, unsigned keyCode);
    bool escapeKey(bool press);
    bool historyKey(bool press, unsigned keyCode, unsigned modifiers);
    bool anyOverlayOpen() const;
    bool handled();

    EditorState& state_;
    LinkedEditor& editor_;
    PresetController& presets_;
    UndoController& undo_;
    CompareController& compare_;
    MeterDisplay& meters_;
    EditorHost& host_;
    WindowServices& window_;
    ValueEntryController entry_;
    WheelAccumulator wheel_;
};

} // namespace mirrafex
