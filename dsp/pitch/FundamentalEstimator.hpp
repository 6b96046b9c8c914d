// Estimates the fundamental of a frame from its spectral peaks by two-way mismatch: every candidate
// fundamental is scored by how far its harmonics lie from the measured peaks and the peaks from its
// harmonics, weighted by loudness (Maher and Beauchamp, 1994). Both directions together keep the
// estimate off the octave above (harmonics without peaks) and the octave below (peaks without
// harmonics). The best candidate is then refined by a least-squares fit over the peaks it explains.
#pragma once

#include <cstddef>
#include <vector>

namespace mirrafex {

struct SpectralLine {
    float hz = 0.0f;
    float amplitude = 0.0f;
    float hzPower = 0.0f; // hz^-0.5, the weight of a frequency error there
    float logEnergy = 0.0f;
};

class FundamentalEstimator {
public:
    // The most lines one estimate looks at, the loudest kept.
    static constexpr size_t kMaxLines = 20;

    // Search range of the fundamental, in Hz. May allocate.
    void setup(float lowestHz, float highestHz);
    void clear()
    {
        lineCount_ = 0;
        quietest_ = -1e30f;
    }
    // Offers one peak of the frame, its energy as a natural logarithm; only the loudest kMaxLines
    // are kept.
    void addLine(float hz, float logEnergy);
    // The fundamental in Hz that explains the offered lines best, or 0 when there are none; then
    // forgets the lines.
    float estimate();

private:
    float mismatch(float f0, float loudest, float highestHz) const;
    float refine(float f0) const;
    const SpectralLine& nearestLine(float hz, size_t& from) const;

    float lowestHz_ = 50.0f;
    float highestHz_ = 1000.0f;
    SpectralLine lines_[kMaxLines];
    // The kept lines in ascending frequency, for the harmonic search.
    SpectralLine byFrequency_[kMaxLines];
    size_t lineCount_ = 0;
    // The quietest kept log energy once all places are taken; quieter lines are turned away at once.
    float quietest_ = -1e30f;
};

} // namespace mirrafex
