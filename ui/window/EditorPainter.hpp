// Paints the whole editor canvas in the 900 x 700 design space, back to front: background,
// header, resize grip, global switches and meters, the three channel panels with their meters,
// the mid link buttons and the open overlays, the preset list and the save dialog last. Each
// region has a painter of its own; this one paints the canvas's frame and keeps the order.
// Reads the editor's state and values; changes nothing.
#pragma once

#include "ui/MeterDisplay.hpp"
#include "ui/UndoController.hpp"
#include "ui/window/RegionPainter.hpp"

namespace mirrafex {

class EditorPainter : RegionPainter {
public:
    EditorPainter(DGL_NAMESPACE::NanoVG& vg, const EditorState& state, const LinkedEditor& editor,
        const UndoController& undo, const MeterDisplay& meters);

    void paint();

private:
    void paintBackground();
    void paintResizeGrip();

    const UndoController& undo_;
    const MeterDisplay& meters_;
};

} // namespace mirrafex
