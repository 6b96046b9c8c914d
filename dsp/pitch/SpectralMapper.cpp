#include "dsp/pitch/SpectralMapper.hpp"

#include <algorithm>
#include <cstring>

namespace mirrafex {

void SpectralMapper::setup(size_t binCount, size_t fftSize, const std::vector<float>& window, size_t windowPeak)
{
    binCount_ = binCount;
    current_.assign(binCount, {});
    previous_.assign(binCount, {});
    output_.assign(binCount, {});
    map_.setup(binCount, fftSize, window, windowPeak);
}

void SpectralMapper::clear()
{
    std::fill(current_.begin(), current_.end(), std::complex<float> {});
    std::fill(previous_.begin(), previous_.end(), std::complex<float> {});
    std::fill(output_.begin(), output_.end(), std::complex<float> {});
    map_.clear();
}

void SpectralMapper::copyStateFrom(const SpectralMapper& other)
{
    std::copy(other.current_.begin(), other.current_.end(), current_.begin());
    std::copy(other.previous_.begin(), other.previous_.end(), previous_.begin());
    std::copy(other.output_.begin(), other.output_.end(), output_.begin());
    map_.adopt(other.map_);
}

void SpectralMapper::loadCurrent(const std::complex<float>* spectrum)
{
    std::copy(spectrum, spectrum + binCount_, current_.begin());
}

void SpectralMapper::processFrame(FrameTiming timing)
{
    SpectralMapper* self = this;
    processFrames(&self, &timing, 1);
}

namespace {

bool sameBits(const std::complex<float>* a, const std::complex<float>* b, size_t count)
{
    return std::memcmp(a, b, count * sizeof(std::complex<float>)) == 0;
}

} // namespace

// Whether `other`'s analysis of this frame serves this mapper too: the same transform and window,
// the same distance from the previous analysis, and channels that carry the same spectra (the two
// side strips both analyse the side signal).
bool SpectralMapper::analysesLike(
    const SpectralMapper& other, const SpectrumPair* spectra, const SpectrumPair* otherSpectra, size_t count) const
{
    if (!map_.analysesLike(other.map_))
        return false;
    for (size_t k = 0; k < count; ++k) {
        if (!sameBits(spectra[k].current, otherSpectra[k].current, binCount_)
            || !sameBits(spectra[k].previous, otherSpectra[k].previous, binCount_))
            return false;
    }
    return true;
}

void SpectralMapper::processFrames(SpectralMapper* const* mappers, const FrameTiming* timings, size_t count)
{
    for (size_t first = 0; first < count; first += kMaxGroup)
        processFrameGroups(mappers + first, timings + first, std::min(kMaxGroup, count - first));
}

// Mappers with equal settings and timing form a group that decides once from all its spectra. A
// group whose spectra equal an earlier group's takes that group's analysis over and only places
// the partials with its own settings. Every group compares its spectra before any of them moves
// on, so the previous spectra are only replaced at the end.
void SpectralMapper::processFrameGroups(SpectralMapper* const* mappers, const FrameTiming* timings, size_t count)
{
    struct Group {
        SpectralMapper* members[kMaxGroup] = {};
        SpectrumPair spectra[kMaxGroup];
        size_t size = 0;
        FrameTiming timing;
        long source = -1; // the group whose analysis this one takes over
        bool withLevels = false;
        SpectralMapper& leader() const { return *members[0]; }
    };
    Group groups[kMaxGroup];
    size_t groupCount = 0;
    bool grouped[kMaxGroup] = {};
    for (size_t lead = 0; lead < count; ++lead) {
        if (grouped[lead])
            continue;
        Group& g = groups[groupCount++];
        g.timing = timings[lead];
        for (size_t k = lead; k < count; ++k) {
            SpectralMapper& m = *mappers[k];
            if (grouped[k] || !(m.settings == mappers[lead]->settings) || !(timings[k] == g.timing)
                || m.binCount_ != mappers[lead]->binCount_)
                continue;
            grouped[k] = true;
            g.members[g.size] = &m;
            g.spectra[g.size++] = {m.current_.data(), m.previous_.data()};
        }
    }
    for (size_t i = 0; i < groupCount; ++i) {
        Group& g = groups[i];
        if (!g.leader().settings.analyses())
            continue;
        for (size_t j = 0; j < i && g.source < 0; ++j) {
            Group& h = groups[j];
            if (h.source < 0 && h.leader().settings.analyses() && h.size == g.size
                && h.timing.inputAdvance == g.timing.inputAdvance
                && g.leader().analysesLike(h.leader(), g.spectra, h.spectra, g.size)) {
                g.source = static_cast<long>(j);
                h.withLevels = h.withLevels || g.leader().settings.correctsFormants();
            }
        }
    }
    for (size_t i = 0; i < groupCount; ++i) {
        Group& g = groups[i];
        SpectralMapper& leader = g.leader();
        if (g.source >= 0)
            leader.map_.decideFrom(groups[g.source].leader().map_, g.timing, leader.settings);
        else
            leader.map_.decide(g.spectra, g.size, g.timing, leader.settings, g.withLevels);
        for (size_t k = 0; k < g.size; ++k) {
            SpectralMapper& m = *g.members[k];
            if (k > 0)
                m.map_.adopt(leader.map_);
            m.map_.apply(m.current_.data(), m.output_.data());
        }
    }
    // The next frame loads its own current spectrum, so the two arrays can simply trade places.
    for (size_t k = 0; k < count; ++k)
        std::swap(mappers[k]->current_, mappers[k]->previous_);
}

} // namespace mirrafex
