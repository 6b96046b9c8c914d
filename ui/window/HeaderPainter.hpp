// The header: the maker's logo plate, the title, the preset box, the SAVE button, the divider
// below them and the footer line at the canvas's bottom.
#pragma once

#include "ui/window/RegionPainter.hpp"

namespace mirrafex {

class HeaderPainter : RegionPainter {
public:
    using RegionPainter::RegionPainter;

    void paint();

private:
    void paintLogo();
    void paintTitle();
    void paintPresetBox();
    void paintSaveButton();
    void paintFooter();
};

} // namespace mirrafex
