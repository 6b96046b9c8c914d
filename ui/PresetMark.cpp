/*
 * Captures and restores the preset name and modified mark. The restore writes the name to the host
 * state only when it changes, and repaints every time.
 */
#include "ui/PresetMark.hpp"

#include "plugin/model/StateSpecs.hpp"

namespace mirrafex {

PresetMark currentPresetMark(const EditorState& state, const LinkedEditor& editor)
{
    return {state.presetName, editor.presetModified()};
}

void showPresetMark(const PresetMark& mark, EditorState& state, LinkedEditor& editor, EditorHost& host)
{
    editor.setPresetModified(mark.modified);
    // An unchanged name makes no host state call.
    if (mark.name != state.presetName) {
        state.presetName = mark.name;
        host.setState(kPresetState.key, mark.name.c_str());
    }
    host.repaint();
}

} // namespace mirrafex
