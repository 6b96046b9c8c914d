// One frame's decisions of the pitch shifter: the spectrum is cut into regions, one around each
// peak, split where the energy between two peaks is lowest. Each peak's true frequency comes from
// its phase advance since the previous analysis; its region moves rigidly by the distance from that
// frequency to the mapped one and turns by a phase that advances by exactly the mapped frequency
// from frame to frame, so every bin of a region keeps its phase relation to the peak. Given these
// decisions, the output is linear in the input spectrum: spectra of several channels moved with
// the same decisions add up as their sum would.
#pragma once

#include "dsp/pitch/FormantEnvelope.hpp"
#include "dsp/pitch/FundamentalEstimator.hpp"
#include "dsp/pitch/RegionMover.hpp"
#include "dsp/pitch/WindowLobe.hpp"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mirrafex {

// Set by the pitch shifter before each frame.
struct MapperSettings {
    float pitchRatio = 1.0f;
    // Normalised frequency up to which frequencies are multiplied; above it they are shifted.
    float ratioLimit = 0.5f;
    float formantRatio = 1.0f;
    float formantRatioInverse = 1.0f;
    bool anchorFormants = false;
    // Hz of one cycle per sample, for the fundamental's search range.
    float sampleRate = 48000.0f;

    bool operator==(const MapperSettings& o) const
    {
        return pitchRatio == o.pitchRatio && ratioLimit == o.ratioLimit && formantRatio == o.formantRatio
            && formantRatioInverse == o.formantRatioInverse && anchorFormants == o.anchorFormants
            && sampleRate == o.sampleRate;
    }
    bool moves() const { return pitchRatio != 1.0f; }
    bool correctsFormants() const { return formantRatio != 1.0f || (anchorFormants && moves()); }
    // Whether a frame needs its partials found at all; without, the spectrum passes unchanged.
    bool analyses() const { return moves() || correctsFormants(); }
};

// Where a frame sits relative to the one before it, in samples.
struct FrameTiming {
    // Between the previous analysis and the current one (the true-frequency estimate).
    float inputAdvance = 0.0f;
    // Since the previous synthesised frame (the phase advance of the output).
    float outputAdvance = 0.0f;

    bool operator==(const FrameTiming& o) const
    {
        return inputAdvance == o.inputAdvance && outputAdvance == o.outputAdvance;
    }
};

// The current and previous analysis of one channel.
struct SpectrumPair {
    const std::complex<float>* current = nullptr;
    const std::complex<float>* previous = nullptr;
};

struct PartialRegion {
    uint32_t firstBin = 0; // source bins firstBin .. the next region's firstBin - 1
    uint32_t peakBin = 0;
    float sourceBin = 0.0f; // the partial's true frequency, in fractional bins
    float logEnergy = 0.0f; // natural log of the peak's energy, between the bins (when measured)
    float shift = 0.0f; // output position minus source position, in bins
    double phase = 0.0; // turn of the region, radians in [-pi, pi)
    std::complex<float> turn {1.0f, 0.0f}; // formant gain times e^(i phase)
    // The peak looks like one steady partial: the part of its lobe that reaches into the regions
    // beside it moves with it, not with them.
    bool steady = false;
    // The region's energy rose steeply since the previous analysis: its phases start afresh from
    // where the input places the onset in time, not from the previous frame.
    bool onset = false;
    // Phase step from one bin to the next across the region, -2 pi times the time of its content
    // (relative to the frame's centre) over the transform size.
    float phaseStep = 0.0f;
};

class PartialMap {
public:
    // Sizes every array for spectra analysed with `window` (peak at `windowPeak`); the only
    // allocation.
    void setup(size_t binCount, size_t fftSize, const std::vector<float>& window, size_t windowPeak);
    // Forgets the regions of earlier frames: the next frame starts with the input's own phases.
    void clear();
    // Decides the frame from the spectra of `count` channels analysed alike: their energies are
    // added, and each peak's phase advance is taken from the sum of their cross products.
    // `withLevels` measures every partial's level even where these settings do not need it (for a
    // map that takes this analysis over and corrects formants).
    void decide(const SpectrumPair* spectra, size_t count, FrameTiming timing, const MapperSettings& settings,
        bool withLevels = false);
    // Decides the frame from the analysis that `analysed` made of this frame with decide() (its
    // peaks, partials and regions: everything that depends on the spectra alone), with this map's
    // own settings and history. For a map whose channels carry the same spectra as that map's, set
    // up alike (analysesLike).
    void decideFrom(const PartialMap& analysed, FrameTiming timing, const MapperSettings& settings);
    // Whether this map analyses spectra as `other` does (the same transform and window), so that
    // equal spectra give both the same analysis.
    bool analysesLike(const PartialMap& other) const;
    // Takes over another map's decisions, as if it had decided them itself.
    void adopt(const PartialMap& other);
    // output = the input spectrum moved and turned region by region (binCount bins each).
    void apply(const std::complex<float>* input, std::complex<float>* output);

    size_t regionCount() const { return count_; }
    const PartialRegion& region(size_t r) const { return regions_[r]; }
    // The fundamental of the last frame that corrected formants, in Hz (0 when unknown).
    float fundamentalHz() const { return fundamentalHz_; }

private:
    void startFrame();
    void decideIdentity();
    void analyse(const SpectrumPair* spectra, size_t count, FrameTiming timing, bool withLevels);
    void placeRegions(FrameTiming timing, const MapperSettings& settings);
    void sumEnergies(const SpectrumPair* spectra, size_t count);
    void findPeaks();
    void locatePartials(const SpectrumPair* spectra, size_t count, FrameTiming timing, bool withLevels);
    void splitRegions();
    void markSteadyPeaks();
    void findOnsets(const SpectrumPair* spectra, size_t count);
    void turnRegions(FrameTiming timing, const MapperSettings& settings);
    void correctFormants(const MapperSettings& settings);
    void tabulateBinAdvance(float advance);

    size_t binCount_ = 0;
    size_t fftSize_ = 0;
    bool identity_ = true;
    std::vector<float> energy_;
    std::vector<float> previousEnergy_;
    // Whether each bin is a peak (0 or 1), and the peaks' bins.
    std::vector<uint32_t> peakMarks_;
    std::vector<uint32_t> peakBins_;
    WindowLobe lobe_;
    RegionMover mover_;
    // e^(-i 2 pi f(b) d): turns back the advance of each bin's centre over d = binAdvanceFor_.
    std::vector<std::complex<float>> binAdvance_;
    float binAdvanceFor_ = -1.0f;
    std::vector<PartialRegion> regions_;
    std::vector<PartialRegion> previous_;
    size_t count_ = 0;
    size_t previousCount_ = 0;
    // The regions' inputs to their placement and turn, and its results, side by side for the
    // vectorised loops.
    std::vector<float> sourceBins_;
    std::vector<float> phaseSteps_;
    std::vector<uint64_t> onsets_;
    std::vector<double> previousPhases_;
    std::vector<float> shifts_;
    std::vector<double> phases_;
    std::vector<uint64_t> placementScratch_;
    std::vector<std::complex<float>> turns_;
    bool wideKernels_ = false;
    // Peaks the last analysis found (count_ is 1 for the identity map).
    size_t peakCount_ = 0;
    FundamentalEstimator fundamental_;
    FormantEnvelope envelope_;
    float fundamentalHz_ = 0.0f;
};

} // namespace mirrafex
