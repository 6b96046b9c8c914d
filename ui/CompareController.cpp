/*
 * Switching saves the editor's values into the live set, sends the target set's values together,
 * shows its preset mark and makes it live; copying stores the live values in the other set.
 */
#include "ui/CompareController.hpp"

namespace mirrafex {

CompareController::CompareController(LinkedEditor& editor, EditorState& state, EditorHost& host, UndoController& undo)
    : editor_(editor)
    , state_(state)
    , host_(host)
    , undo_(undo)
{
}

void CompareController::switchTo(int set)
{
    // Out-of-range sets, the live set, or an already open undo step leave everything untouched.
    if (set < CompareSets::kSetA || set > CompareSets::kSetB || set == live() || undo_.stepOpen())
        return;
    const UndoController::Scope step(undo_);
    const PresetMark mark = currentPresetMark(state_, editor_);
    sets().store(live(), editor_.values(), mark);
    // An empty target takes the same values, so the first switch sends the current values back.
    if (!sets().filled(set))
        sets().store(set, editor_.values(), mark);

    const ParameterSet& target = sets().values(set);
    std::vector<ParameterValue> values;
    values.reserve(kNumParams);
    for (int i = 0; i < kNumParams; ++i)
        values.push_back({i, target[i]});
    editor_.sendTogether(values);
    showPresetMark(sets().mark(set), state_, editor_, host_);
    sets().setLive(set);
    host_.repaint();
}

void CompareController::copyLiveToOther()
{
    sets().store(sets().other(), editor_.values(), currentPresetMark(state_, editor_));
    host_.repaint();
}

} // namespace mirrafex
