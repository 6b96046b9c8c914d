// The header: the maker's logo plate, the title, undo and redo, the A/B switch with its copy
// button, the preset box, the SAVE button, the divider below them and the footer line at the
// canvas's bottom.
#pragma once

#include "ui/UndoController.hpp"
#include "ui/window/RegionPainter.hpp"

namespace mirrafex {

class HeaderPainter : RegionPainter {
public:
    HeaderPainter(
        DGL_NAMESPACE::NanoVG& vg, const EditorState& state, const LinkedEditor& editor, const UndoController& undo);

    void paint();

private:
    void paintLogo();
    void paintTitle();
    void paintHistoryButton(const Box& button, bool redo, bool enabled, bool hovered);
    void paintCompareSwitch();
    void paintCopySetButton();
    void paintPresetBox();
    void paintSaveButton();
    // A push button with a centred caption, as SAVE and the copy button are.
    void paintCaptionButton(const Box& button, bool hovered, const char* caption, float letterSpacing);
    void paintFooter();

    const UndoController& undo_;
};

} // namespace mirrafex
