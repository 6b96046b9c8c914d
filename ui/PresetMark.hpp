// The header's preset name and its modified mark as one value: what an undo step and an A/B set
// remember of the preset, and how the editor shows one again (a changed name is sent to the
// host as the "preset_name" state).
#pragma once

#include "ui/EditorHost.hpp"
#include "ui/EditorState.hpp"
#include "ui/LinkedEditor.hpp"

#include <string>

namespace mirrafex {

struct PresetMark {
    std::string name;
    bool modified = false;

    bool operator==(const PresetMark& other) const { return name == other.name && modified == other.modified; }
    bool operator!=(const PresetMark& other) const { return !(*this == other); }
};

PresetMark currentPresetMark(const EditorState& state, const LinkedEditor& editor);
void showPresetMark(const PresetMark& mark, EditorState& state, LinkedEditor& editor, EditorHost& host);

} // namespace mirrafex
