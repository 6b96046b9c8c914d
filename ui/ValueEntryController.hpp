// The field in which a knob's value is typed. A double click on the value text opens it with the
// shown value selected, and it takes the keyboard: Enter applies the typed value (linked knobs
// follow by the same travel, as a drag would move them; one undo step), Escape or a press
// elsewhere closes it and changes nothing. A text that holds no value for the knob is refused:
// it stays in the field, marked, and nothing is sent.
#pragma once

#include "ui/EditorHost.hpp"
#include "ui/EditorState.hpp"
#include "ui/LinkedEditor.hpp"
#include "ui/UndoController.hpp"
#include "ui/WindowServices.hpp"

#include <cstdint>

namespace mirrafex {

class ValueEntryController {
public:
    static constexpr size_t kLongestText = 16; // bytes

    ValueEntryController(
        EditorState& state, LinkedEditor& editor, UndoController& undo, EditorHost& host, WindowServices& window);

    bool isOpen() const { return state_.entryKnob >= 0; }
    // Opens the field over the value text of knob `id`.
    void open(int id);
    void close();
    // Every key and character goes to the open field.
    void key(bool press, unsigned keyCode);
    void character(uint32_t code);

private:
    void apply();

    EditorState& state_;
    LinkedEditor& editor_;
    UndoController& undo_;
    EditorHost& host_;
    WindowServices& window_;
};

} // namespace mirrafex
