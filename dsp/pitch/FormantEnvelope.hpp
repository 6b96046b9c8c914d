// The spectral envelope of a frame, drawn through its harmonic peaks: the loudest peak of each
// band one fundamental wide is an anchor, and between anchors the envelope runs straight in log
// energy. Interpolating between harmonics, rather than holding each peak across the spacing, keeps
// valleys between formants as deep as the partials show them.
#pragma once

#include <cstddef>
#include <vector>

namespace mirrafex {

class FormantEnvelope {
public:
    // Room for `maxAnchors` anchors; the only allocation.
    void setup(size_t maxAnchors);
    // Starts a frame whose harmonic bands are `spacing` bins wide (the fundamental in bins).
    void begin(float spacing);
    // Offers a peak at `position` bins from 0 Hz with natural-log energy `logEnergy`, in ascending
    // order of position.
    void addPeak(float position, float logEnergy);
    // Natural-log energy at `position` bins from 0 Hz; flat beyond the first and last anchors.
    // `segment` starts at 0 and carries the search from one call to the next, fastest when the
    // positions asked for ascend.
    float logEnergyAt(float position, size_t& segment) const;
    size_t anchorCount() const { return count_; }

private:
    struct Anchor {
        float position;
        float logEnergy;
        long band;
    };
    std::vector<Anchor> anchors_;
    size_t count_ = 0;
    float spacing_ = 1.0f;
};

} // namespace mirrafex
