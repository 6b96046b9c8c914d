// What opens over the editor: a channel's effect list, the about box, the preset list and the
// save dialog.
#pragma once

#include "ui/window/RegionPainter.hpp"

namespace mirrafex {

class OverlayPainter : RegionPainter {
public:
    using RegionPainter::RegionPainter;

    void paintEffectList();
    void paintAboutBox();
    void paintPresetList();
    void paintSaveDialog();

private:
    void paintPresetRow(int row, int index);
    void paintSaveNameField();
};

} // namespace mirrafex
