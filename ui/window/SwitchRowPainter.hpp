// The global switches: the link bracket over the side panels with the sides' link button, the
// invert and auto gain toggles, and the two mid link buttons between the panels.
#pragma once

#include "ui/window/RegionPainter.hpp"

namespace mirrafex {

class SwitchRowPainter : RegionPainter {
public:
    using RegionPainter::RegionPainter;

    void paint();
    // Painted after the panels, which they overlap.
    void paintMidLinkButtons();

private:
    void paintSidesLink();
    void paintInvertToggle();
    void paintAutoGainToggle();
};

} // namespace mirrafex
