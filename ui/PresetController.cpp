/*
 * Connects the preset list, preset files and save dialog to the editor state and the linked
 * editor. Opening the list puts the factory entries first, so a factory entry's list position is
 * also its factory number. Loading reads values by that position, cleans them and sends each
 * through LinkedEditor::loadValue inside one undo scope. Saving writes the editor's current
 * values. Both loading and saving record the name through setCurrentPreset.
 */
#include "ui/PresetController.hpp"

#include "plugin/model/StateSpecs.hpp"
#include "ui/presets/FactoryPresets.hpp"
#include "ui/presets/PresetFile.hpp"
#include "ui/presets/PresetFolder.hpp"
#include "ui/presets/PresetNames.hpp"

namespace mirrafex {

PresetController::PresetController(
    EditorState& state, LinkedEditor& editor, UndoController& undo, EditorHost& host, WindowServices& window)
    : state_(state)
    , editor_(editor)
    , undo_(undo)
    , host_(host)
    , window_(window)
{
}

void PresetController::openPresetList()
{
    state_.presetEntries.clear();
    // loadPresetEntry relies on this order, passing a factory entry's list position as its factory
    // number.
    for (int number = 0; number < kNumFactoryPresets; ++number)
        state_.presetEntries.push_back({factoryPresetName(number), true});
    for (std::string& name : PresetFolder::listNames(PresetFolder::locate(false)))
        state_.presetEntries.push_back({std::move(name), false});
}

void PresetController::loadPresetEntry(int index)
{
    if (index < 0 || index >= static_cast<int>(state_.presetEntries.size()))
        return;
    const PresetEntry entry = state_.presetEntries[static_cast<size_t>(index)];
    std::optional<PresetValues> values;
    if (entry.factory)
        values = factoryPresetValues(index);
    else
        values = PresetFile::read(PresetFolder::filePath(PresetFolder::locate(false), entry.name));
    if (!values)
        return; // removed since the list was filled
    const PresetValues cleaned = cleanPresetValues(*values);
    // The scope object lives to the end of the function, covering both the values sent and the
    // name set by setCurrentPreset.
    const UndoController::Scope step(undo_);
    for (int i = 0; i < kNumParams; ++i)
        editor_.loadValue(i, cleaned[i]);
    setCurrentPreset(entry.name);
    host_.repaint();
}

void PresetController::openSaveDialog()
{
    state_.saveName = proposeSaveName(state_.presetName, PresetFolder::listNames(PresetFolder::locate(false)));
    state_.saveNameSelected = true;
    state_.saveMessage.clear();
    state_.saveDialogHover = 0;
    state_.saveDialogOpen = true;
    window_.focusKeyboard();
}

void PresetController::savePreset()
{
    // The empty check applies to the sanitized name, not to the text as typed.
    const std::string name = sanitizeName(state_.saveName);
    if (name.empty()) {
        state_.saveMessage = kNameIsEmptyMessage;
        return;
    }
    // A reserved device name is no file on Windows: refused like a file that cannot be written.
    const std::string folder = isReservedDeviceName(name) ? std::string() : PresetFolder::locate(true);
    // A missing folder and a failed write give the same message, and the dialog stays open.
    if (folder.empty() || !PresetFile::write(PresetFolder::filePath(folder, name), editor_.values())) {
        state_.saveMessage = kCouldNotWriteMessage;
        return;
    }
    // The dialog closes only after a successful write, with the saved name becoming the current,
    // unmodified preset.
    setCurrentPreset(name);
    state_.saveDialogOpen = false;
}

void PresetController::setCurrentPreset(const std::string& name)
{
    state_.presetName = name;
    // A newly set preset counts as unmodified, and its name is also stored in the host state.
    editor_.setPresetModified(false);
    host_.setState(kPresetState.key, name.c_str());
}

} // namespace mirrafex
