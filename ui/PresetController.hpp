// The editor's preset actions: filling the preset list, loading an entry, preparing the save
// dialog and saving. Loading sends each changed value with its own gesture; failures show in
// the save dialog's message line, except a vanished file on loading, which does nothing.
#pragma once

#include "ui/EditorHost.hpp"
#include "ui/EditorState.hpp"
#include "ui/LinkedEditor.hpp"
#include "ui/UndoController.hpp"
#include "ui/WindowServices.hpp"

namespace mirrafex {

inline constexpr const char* kNameIsEmptyMessage = "NAME IS EMPTY";
inline constexpr const char* kCouldNotWriteMessage = "COULD NOT WRITE THE PRESET FOLDER";

class PresetController {
public:
    PresetController(
        EditorState& state, LinkedEditor& editor, UndoController& undo, EditorHost& host, WindowServices& window);

    // The six factory presets, then the user's in byte order of their names.
    void openPresetList();
    // One undo step, name included.
    void loadPresetEntry(int index);
    void openSaveDialog();
    void savePreset();

private:
    void setCurrentPreset(const std::string& name);

    EditorState& state_;
    LinkedEditor& editor_;
    UndoController& undo_;
    EditorHost& host_;
    WindowServices& window_;
};

} // namespace mirrafex
