// Turns the window's pointer, wheel and keyboard events into edits and editor-state changes:
// hover tracking, header clicks, switches, effect selectors, knob drags (Shift for fine) with
// double-click reset, wheel steps, the overlays, the resize grip and the save dialog's text entry.
// Positions arrive in window pixels and are mapped into the design canvas here.
#pragma once

#include "ui/EditorHost.hpp"
#include "ui/EditorState.hpp"
#include "ui/LinkedEditor.hpp"
#include "ui/PresetController.hpp"
#include "ui/WindowServices.hpp"

#include <cstdint>

namespace mirrafex {

inline constexpr unsigned kShiftModifier = 1u; // modifier bit of the window's events
inline constexpr int kPrimaryButton = 1;

// Key codes of the save dialog's keys.
inline constexpr unsigned kKeyBackspaceCode = 8;
inline constexpr unsigned kKeyEnterCode = 13;
inline constexpr unsigned kKeyEscapeCode = 27;
inline constexpr unsigned kKeyDeleteCode = 127;

class InputController {
public:
    InputController(
        EditorState& state, LinkedEditor& editor, PresetController& presets, EditorHost& host, WindowServices& window);

    // Each returns whether the event was handled; unhandled events may go on to the host.
    bool mouseButton(int button, bool press, float windowX, float windowY);
    bool motion(float windowX, float windowY, unsigned modifiers);
    bool scroll(float windowX, float windowY, float deltaY, unsigned modifiers);
    bool key(bool press, unsigned keyCode);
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
    void pressInSaveDialog(Point p);
    void pressKnob(int id, float y);
    void dragTo(float y, unsigned modifiers);
    void resizeTo(float windowX);
    void hoverOverlay(Point p);
    void updateHover(Point p);
    void wheelOnKnob(int id, int direction, unsigned modifiers);
    bool handled();

    EditorState& state_;
    LinkedEditor& editor_;
    PresetController& presets_;
    EditorHost& host_;
    WindowServices& window_;
};

} // namespace mirrafex
