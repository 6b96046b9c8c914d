// Moves the regions of a frame's spectrum as its PartialMap decided: each region rigidly by its
// shift, read between bins, and turned by its phase and formant gain. Where a steady peak's lobe
// reaches into the regions beside it, that part is modelled from the peak's own bin, taken out of
// those regions and moved with the peak, so a partial close to another keeps its whole lobe.
#pragma once

#include "dsp/pitch/WindowLobe.hpp"

#include <complex>
#include <cstddef>
#include <vector>

namespace mirrafex {

struct PartialRegion;

class RegionMover {
public:
    // Room for spectra of `binCount` bins; the only allocation.
    void setup(size_t binCount);
    // output = input with `count` regions moved and turned; `lobe` is the analysis window's.
    void move(const PartialRegion* regions, size_t count, const WindowLobe& lobe, const std::complex<float>* input,
        std::complex<float>* output);

private:
    void takeLobesApart(const std::complex<float>* input);
    void moveRegion(size_t r, const std::complex<float>* input, std::complex<float>* output);
    void moveThroughLine(const PartialRegion& region, long ownLast, long whole, std::complex<float> near,
        std::complex<float> far, const std::complex<float>* input, std::complex<float>* output);

    size_t binCount_ = 0;
    const PartialRegion* regions_ = nullptr;
    size_t count_ = 0;
    const WindowLobe* lobe_ = nullptr;
    // The input with the lobes of steady peaks taken out of the regions beside them.
    std::vector<std::complex<float>> work_;
    const std::complex<float>* spillInput_ = nullptr;
    // One region's source bins with a zero on either side.
    std::vector<std::complex<float>> line_;
};

} // namespace mirrafex
