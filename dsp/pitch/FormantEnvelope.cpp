/*
 * Collects a frame's peaks as anchors, at most one per harmonic band, and reads the envelope back
 * by linear interpolation in log energy. A caller-held segment index lets ascending lookups resume
 * where the last one stopped.
 */
#include "dsp/pitch/FormantEnvelope.hpp"

#include <algorithm>
#include <cmath>

namespace mirrafex {

void FormantEnvelope::setup(size_t maxAnchors)
{
    anchors_.assign(maxAnchors, Anchor {});
    count_ = 0;
}

void FormantEnvelope::begin(float spacing)
{
    spacing_ = spacing;
    count_ = 0;
}

void FormantEnvelope::addPeak(float position, float logEnergy)
{
    // With spacing 10, positions 14 and 15 round to bands 1 and 2, and position 4 rounds to band
    // 0.
    const long band = std::lround(position / spacing_);
    // Below half the fundamental there is no harmonic, only the tails of the lowest ones.
    if (band < 1)
        return;
    // Peaks arrive in ascending position, so a repeated band can only be the last anchor. A louder
    // peak replaces it, position included.
    if (count_ > 0 && anchors_[count_ - 1].band == band) {
        Anchor& last = anchors_[count_ - 1];
        if (logEnergy > last.logEnergy)
            last = {position, logEnergy, band};
        return;
    }
    // Once all anchors are taken, later peaks are dropped.
    if (count_ < anchors_.size())
        anchors_[count_++] = {position, logEnergy, band};
}

float FormantEnvelope::logEnergyAt(float position, size_t& segment) const
{
    if (count_ == 0)
        return 0.0f;
    const Anchor* a = anchors_.data();
    if (position <= a[0].position)
        return a[0].logEnergy;
    if (position >= a[count_ - 1].position)
        return a[count_ - 1].logEnergy;
    // The segment from anchor `segment` to the next holds the position.
    if (segment >= count_ - 1 || a[segment].position > position)
        segment = 0;
    while (a[segment + 1].position < position)
        ++segment;
    const Anchor& lower = a[segment];
    const Anchor& upper = a[segment + 1];
    const float r = (position - lower.position) / (upper.position - lower.position);
    return lower.logEnergy + (upper.logEnergy - lower.logEnergy) * r;
}

} // namespace mirrafex
