// Turns the spectrum of each analysed frame into the spectrum to synthesise: moves every partial
// to its mapped frequency with a phase that continues the previous output frame, and optionally
// keeps or moves the spectral envelope by its own ratio (see PartialMap). Mappers set up alike
// whose frames fall on the same sample can decide together, so the channels of a stereo pair move
// their partials identically.
#pragma once

#include "dsp/pitch/PartialMap.hpp"

#include <complex>
#include <cstddef>
#include <vector>

namespace mirrafex {

class SpectralMapper {
public:
    // Sizes every array for `binCount` bins of a transform of `fftSize` over frames analysed with
    // `window` (peak at `windowPeak`); the only allocation.
    void setup(size_t binCount, size_t fftSize, const std::vector<float>& window, size_t windowPeak);
    // Forgets the analysis and the phases of earlier frames.
    void clear();
    // Takes over the analysis and the phases of a mapper set up alike.
    void copyStateFrom(const SpectralMapper& other);

    void loadCurrent(const std::complex<float>* spectrum);
    // Where the analysis of the frame (binCount bins) and of the frame one hop earlier go, for an
    // analysis written in place.
    std::complex<float>* currentSpectrum() { return current_.data(); }
    std::complex<float>* previousSpectrum() { return previous_.data(); }
    void processFrame(FrameTiming timing);
    // The frames of several mappers that fall on the same sample. Mappers with equal settings and
    // timing take one set of decisions from all their spectra together; mappers whose spectra equal
    // those of others (bit for bit) take over their analysis and place the partials with their own
    // settings. Each ends as if it had decided alone.
    static void processFrames(SpectralMapper* const* mappers, const FrameTiming* timings, size_t count);

    MapperSettings settings;

    const PartialMap& partials() const { return map_; }
    // The spectrum of the frame being processed, once loaded.
    const std::complex<float>* current() const { return current_.data(); }
    // The spectrum to synthesise, after processFrame.
    const std::complex<float>* outputSpectrum() const { return output_.data(); }

private:
    static constexpr size_t kMaxGroup = 8;

    static void processFrameGroups(SpectralMapper* const* mappers, const FrameTiming* timings, size_t count);
    bool analysesLike(
        const SpectralMapper& other, const SpectrumPair* spectra, const SpectrumPair* otherSpectra, size_t count) const;

    size_t binCount_ = 0;
    std::vector<std::complex<float>> current_;
    std::vector<std::complex<float>> previous_;
    std::vector<std::complex<float>> output_;
    PartialMap map_;
};

} // namespace mirrafex
