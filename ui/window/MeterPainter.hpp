// The meters, while the plug-in instance sends readings: at the foot of each channel panel its
// strip's output level (RMS bar, the peak above it in a lighter shade, the peak hold as a
// mark, the hold in dB beside it), and in the global row the output's correlation and the
// balance of its side against its mid. Bars sit in recesses like the selectors'.
#pragma once

#include "ui/MeterDisplay.hpp"
#include "ui/window/RegionPainter.hpp"

namespace mirrafex {

class MeterPainter : RegionPainter {
public:
    MeterPainter(
        DGL_NAMESPACE::NanoVG& vg, const EditorState& state, const LinkedEditor& editor, const MeterDisplay& meters);

    void paintGlobalMeters();
    void paintStripMeter(int channel);

private:
    void paintTrack(const Box& bar);
    // Marks below a bar at the given positions (0..1).
    void paintTicks(const Box& bar, const float* positions, int count);
    // A fill from the bar's middle to `position`, in one colour left of the middle and another right.
    void paintCentredFill(const Box& bar, float position, Rgb left, Rgb right);
    void caption(float x, float y, const char* text, DGL_NAMESPACE::Color colour);
    void value(float x, float y, const std::string& text, DGL_NAMESPACE::Color colour);

    const MeterDisplay& meters_;
};

} // namespace mirrafex
