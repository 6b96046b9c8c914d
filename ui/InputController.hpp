// Turns the window's pointer, wheel and keyboard events into edits and editor-state changes:
// hover tracking, header clicks, switches, effect selectors, knob drags (Shift for fine) with
// double-click reset, wheel steps, the overlays, the resize grip, the save dialog's text entry,
// undo and redo (buttons, Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y), A/B switching and the meters' hold reset.
// Positions arrive in window pixels and are mapped into the design canvas here.
//
// Every gesture that edits is one undo step: a press that edits at once (a switch, an effect
// arrow, a double-click reset) opens and closes its step around the edit; a knob drag opens its
// step at the press and closes it at the release; a wheel step is a step of a run on its knob.
#pragma once

#include "ui/CompareController.hpp"
#include "ui/EditorHost.hpp"
#include "ui/EditorState.hpp"
#include "ui/LinkedEditor.hpp"
#include "ui/MeterDisplay.hpp"
#include "ui/PresetController.hpp"
#include "ui/UndoController.hpp"
#include "ui/WindowServices.hpp"

#include <cstdint>

namespace mirrafex {

inline constexpr unsigned kShiftModifier = 1u; // modifier bits of the window's events
inline constexpr unsigned kControlModifier = 2u;
inline constexpr int kPrimaryButton = 1;

// Key codes of the save dialog's keys.
inline constexpr unsigned kKeyBackspaceCode = 8;
inline constexpr unsigned kKeyEnterCode = 13;
inline constexpr unsigned kKeyEscapeCode = 27;
inline constexpr unsigned kKeyDeleteCode = 127;

class InputController {
public:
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
    bool mouseButton(int button, bool press, float windowX, float windowY);
    bool motion(float windowX, float windowY, unsigned modifiers);
    bool scroll(float windowX, float windowY, float deltaY, unsigned modifiers);
    // `keyCode`: the key's character without modifiers (letters may come in either case).
    bool key(bool press, unsigned keyCode, unsigned modifiers = 0);
    // `utf8`: the character's bytes, used for codes above 127.
    bool character(uint32_t code, const char* utf8);

private:
    struct Point {
        float x, y;
    };
    Point toDesign(float windowX, float windowY) const;

    bool release();
    bool press(float windowX, Point p);
    bool pressOnControls(float windowX, Point p);
    bool pressInHeader(int element);
    void pressInSaveDialog(Point p);
    void pressKnob(int id, float y);
    void dragTo(float y, unsigned modifiers);
    void resizeTo(float windowX);
    void hoverOverlay(Point p);
    void updateHover(Point p);
    void wheelOnKnob(int id, int direction, unsigned modifiers);
    bool saveDialogKey(bool press, unsigned keyCode);
    bool historyKey(bool press, unsigned keyCode, unsigned modifiers);
    bool handled();

    EditorState& state_;
    LinkedEditor& editor_;
    PresetController& presets_;
    UndoController& undo_;
    CompareController& compare_;
    MeterDisplay& meters_;
    EditorHost& host_;
    WindowServices& window_;
};

} // namespace mirrafex
