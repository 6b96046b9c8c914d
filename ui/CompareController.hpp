// A/B comparison: switching makes the other set live, sending every value that differs as one
// edit, and is an undo step of its own; copying puts the live values (and preset mark) into the
// other set. The sets live in the undo controller's session.
#pragma once

#include "ui/EditorHost.hpp"
#include "ui/EditorState.hpp"
#include "ui/LinkedEditor.hpp"
#include "ui/UndoController.hpp"

namespace mirrafex {

class CompareController {
public:
    CompareController(LinkedEditor& editor, EditorState& state, EditorHost& host, UndoController& undo);

    int live() const { return sets().live(); }
    // Nothing happens for the live set, or while another gesture is open.
    void switchTo(int set);
    void copyLiveToOther();

private:
    const CompareSets& sets() const { return undo_.session().compare; }
    CompareSets& sets() { return undo_.session().compare; }

    LinkedEditor& editor_;
    EditorState& state_;
    EditorHost& host_;
    UndoController& undo_;
};

} // namespace mirrafex
