// One channel panel: its frame and title, the effect selector, the mix knob with its scale, the
// effect's three knobs (or the note that no effect runs), the volume knob and the on switch;
// the value entry field when a value is typed there, and the readout of a knob edit in progress.
#pragma once

#include "ui/window/RegionPainter.hpp"

namespace mirrafex {

class ChannelPainter : RegionPainter {
public:
    using RegionPainter::RegionPainter;

    void paint(int channel);

private:
    void paintFrame(int channel);
    void paintEffectSelector(int channel);
    void paintMixKnob(int channel);
    void paintEffectKnobs(int channel);
    void paintNoEffect(int channel);
    void paintVolumeKnob(int channel);
    void paintOnSwitch(int channel);
    void paintValueText(int id, const char* value, float size, DGL_NAMESPACE::Color colour);
    void paintEntryField(const Box& field);
    void paintReadout(int channel);
    void bubblePath(const Box& box, float r);

    bool channelOn(int channel) const;
    // Whether knob `slot` of `channel` is drawn as linked to the active knob.
    bool linkedToActive(int slot, int channel) const;
};

} // namespace mirrafex
