// Undo and redo of the editor's edits. Every gesture is one step: the input handling opens a
// step when a gesture starts and closes it when it ends, and every value the editor sends in
// between is recorded with the value it replaced (LinkedEditor tells it). Steps may nest; the
// outermost counts. A value sent while no step is open is a step of its own, and wheel steps on
// one knob in quick succession merge into one. Changes from the host (automation, a loaded
// project) arrive as mirror updates and are never recorded.
//
// Undo and redo send their values to the host as one edit (LinkedEditor::sendTogether), so
// automation recording sees them like any other edit, and they restore the preset mark and the
// live A/B set. The history lives in an EditorSession, which the plug-in instance keeps while
// the editor is closed when the editor can reach it (InstanceConnection).
#pragma once

#include "ui/EditorHost.hpp"
#include "ui/EditorSession.hpp"
#include "ui/EditorState.hpp"
#include "ui/LinkedEditor.hpp"

#include <cstdint>
#include <memory>

namespace mirrafex {

class UndoController : public EditObserver {
public:
    static constexpr int kNoRun = -1;
    // Wheel steps further apart than this start a new step.
    static constexpr int64_t kRunGapNanoseconds = 1000000000;

    UndoController(LinkedEditor& editor, EditorState& state, EditorHost& host);
    ~UndoController() override;

    // `runKey` >= 0 joins the step to the previous one of the same run (see above); `now` is
    // the editor's monotonic time.
    void beginStep(int runKey = kNoRun, int64_t now = 0);
    void endStep();
    // Takes back what the open step changed (its values sent again as one edit, the preset mark
    // and the live set restored) and forgets it; for a gesture abandoned half-way. The caller
    // has closed the gesture's own parameter gestures first.
    void cancelStep();
    bool stepOpen() const { return depth_ > 0; }

    // Opens a step for its own lifetime: one press, one step.
    class Scope {
    public:
        explicit Scope(UndoController& undo, int runKey = kNoRun, int64_t now = 0)
            : undo_(undo)
        {
            undo_.beginStep(runKey, now);
        }
        ~Scope() { undo_.endStep(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        UndoController& undo_;
    };

    // False (and nothing happens) while a step is open or there is nothing to undo or redo.
    bool undo();
    bool redo();
    bool canUndo() const { return session_->history.canUndo(); }
    bool canRedo() const { return session_->history.canRedo(); }

    EditorSession& session() { return *session_; }
    const EditorSession& session() const { return *session_; }
    const std::shared_ptr<EditorSession>& sharedSession() const { return session_; }
    // Continues with another session (the one the plug-in instance kept); not while a step is open.
    void useSession(std::shared_ptr<EditorSession> session);

    void valueEdited(int index, float before, float after) override;

private:
    void apply(const EditStep& step, bool forward);

    LinkedEditor& editor_;
    EditorState& state_;
    EditorHost& host_;
    std::shared_ptr<EditorSession> session_ = std::make_shared<EditorSession>();
    int depth_ = 0;
    bool applying_ = false;
    EditStep open_;
};

} // namespace mirrafex
