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
    const long band = std::lround(position / spacing_);
    if (count_ > 0 && anchors_[count_ - 1].band == band) {
        Anchor& last = anchors_[count_ - 1];
        if (logEnergy > last.logEnergy)
            last = {position, logEnergy, band};
        return;
    }
    if (count_ < anchors_.size())
        anchors_[count_++] = {position, logEnergy, band};
}

float FormantEnvelope::logEnergyAt(float position) const
{
    if (count_ == 0)
        return 0.0f;
    const Anchor* first = anchors_.data();
    const Anchor* last = first + count_ - 1;
    if (position <= first->position)
        return first->logEnergy;
    if (position >= last->position)
        return last->logEnergy;
    const Anchor* upper
        = std::upper_bound(first, last + 1, position, [](float x, const Anchor& a) { return x < a.position; });
    const Anchor* lower = upper - 1;
    const float r = (position - lower->position) / (upper->position - lower->position);
    return lower->logEnergy + (upper->logEnergy - lower->logEnergy) * r;
}

} // namespace mirrafex
