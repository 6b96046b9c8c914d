// Where a region of a frame goes and how it turns. It moves from its partial's frequency to the
// mapped one. Its phase continues that of the region that held the peak in the previous frame,
// advanced by the difference between the output and input phase advance, so the output phase of
// the partial grows by exactly the mapped frequency times the frames' distance; a region that
// holds an onset turns by its shift times its phase step instead.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mirrafex {

// What the placement depends on beyond the region itself.
struct PlacementFrame {
    double fftSize = 0.0;
    // Samples since the previous synthesised frame.
    double outputAdvance = 0.0;
    double pitchRatio = 1.0;
    // Normalised frequency up to which frequencies are multiplied; above it they are shifted.
    double ratioLimit = 0.5;
};

struct Placement {
    float shift = 0.0f; // output position minus source position, in bins
    double phase = 0.0; // radians in [-pi, pi]
};

Placement placeRegion(float sourceBin, float phaseStep, bool onset, double previousPhase, const PlacementFrame& frame);

// A frame's regions side by side: region r's inputs and, written by placeRegions, its placement.
struct RegionColumns {
    const float* sourceBins = nullptr;
    const float* phaseSteps = nullptr;
    const uint64_t* onsets = nullptr; // 0 or 1
    const double* previousPhases = nullptr;
    float* shifts = nullptr;
    double* phases = nullptr;
    uint64_t* scratch = nullptr;
};

// placeRegion for `count` regions, bit for bit, the arithmetic in one vectorised loop. `wide` runs
// it compiled for AVX2 (the processor must have it); the results are the same.
void placeRegions(const RegionColumns& columns, size_t count, const PlacementFrame& frame, bool wide);

} // namespace mirrafex
