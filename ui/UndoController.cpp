/*
 * Records edits into steps and plays them back. Input code brackets a gesture with beginStep and
 * endStep (or a Scope), and the editor reports each sent value through valueEdited, which folds it
 * into open_. The outermost endStep snapshots the preset mark and the live A/B set, then pushes
 * the step into the session's history or merges it there. undo, redo and cancelStep all go through
 * apply, which resends values while applying_ keeps them from being recorded.
 */
#include "ui/UndoController.hpp"

#include <algorithm>

namespace mirrafex {

UndoController::UndoController(LinkedEditor& editor, EditorState& state, EditorHost& host)
    : editor_(editor)
    , state_(state)
    , host_(host)
{
    // Registering makes the editor call valueEdited for each value it sends; the destructor
    // unregisters so the editor never calls a destroyed controller.
    editor_.setObserver(this);
}

UndoController::~UndoController()
{
    editor_.setObserver(nullptr);
}

void UndoController::beginStep(int runKey, int64_t now)
{
    // Only the outermost begin snapshots the before state; nested calls just deepen the count.
    if (depth_++ > 0)
        return;
    open_ = EditStep();
    open_.markBefore = currentPresetMark(state_, editor_);
    open_.setBefore = session_->compare.live();
    open_.runKey = runKey;
    open_.endTime = now;
}

void UndoController::endStep()
{
    // An end without a begin is ignored, and inner ends only lower the count.
    if (depth_ == 0 || --depth_ > 0)
        return;
    open_.markAfter = currentPresetMark(state_, editor_);
    open_.setAfter = session_->compare.live();
    // A gesture that changed no value, mark or set leaves the history and the undo button
    // untouched.
    if (open_.changesNothing())
        return;
    EditHistory& history = session_->history;
    // runToExtend is handed the run key, the step's time and the one-second gap; if it returns a
    // step, this one is merged into it instead of pushed.
    if (EditStep* run = history.runToExtend(open_.runKey, open_.endTime, kRunGapNanoseconds))
        run->extendWith(open_);
    else
        history.push(std::move(open_));
    host_.repaint(); // the undo button may have come alive
}

void UndoController::cancelStep()
{
    if (depth_ == 0)
        return;
    // Any nesting is dropped at once. The after state is taken now, so apply, running backward,
    // finds the current mark equal to markAfter and restores markBefore.
    depth_ = 0;
    EditStep abandoned = std::move(open_);
    open_ = EditStep();
    abandoned.markAfter = currentPresetMark(state_, editor_);
    abandoned.setAfter = session_->compare.live();
    apply(abandoned, false);
}

void UndoController::valueEdited(int index, float before, float after)
{
    // Values resent by apply arrive here too and must not become new edits.
    if (applying_)
        return;
    if (depth_ == 0) {
        // An edit outside any gesture is a step of its own.
        beginStep();
        valueEdited(index, before, after);
        endStep();
        return;
    }
    // A value changed twice in one step keeps its first before and its latest after: a drag 0.2 →
    // 0.3 → 0.5 records 0.2 → 0.5.
    const auto same = std::find_if(
        open_.changes.begin(), open_.changes.end(), [&](const ValueChange& c) { return c.index == index; });
    if (same == open_.changes.end())
        open_.changes.push_back({index, before, after});
    else
        same->after = after;
}

bool UndoController::undo()
{
    if (stepOpen() || !canUndo())
        return false;
    apply(session_->history.stepBack(), false);
    return true;
}

bool UndoController::redo()
{
    if (stepOpen() || !canRedo())
        return false;
    apply(session_->history.stepForward(), true);
    return true;
}

void UndoController::apply(const EditStep& step, bool forward)
{
    std::vector<ParameterValue> values;
    values.reserve(step.changes.size());
    for (const ValueChange& change : step.changes)
        values.push_back({change.index, forward ? change.after : change.before});
    // While this is set, valueEdited ignores what sendTogether reports.
    applying_ = true;
    const int sent = editor_.sendTogether(values);
    applying_ = false;

    const PresetMark& from = forward ? step.markBefore : step.markAfter;
    const PresetMark& to = forward ? step.markAfter : step.markBefore;
    // The mark is restored only when the current one matches the state this step left behind.
    if (currentPresetMark(state_, editor_) == from)
        showPresetMark(to, state_, editor_, host_);
    else if (sent > 0)
        editor_.setPresetModified(true); // the preset was saved or renamed since: the values now differ from it
    session_->compare.setLive(forward ? step.setAfter : step.setBefore);
    host_.repaint();
}

void UndoController::useSession(std::shared_ptr<EditorSession> session)
{
    // A null session is refused, and so is a swap while a gesture runs, so open_ never ends up in
    // another history.
    if (session == nullptr || stepOpen())
        return;
    session_ = std::move(session);
    host_.repaint();
}

} // namespace mirrafex
