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

void SpectralMapper::loadPrevious(const std::complex<float>* spectrum)
{
    std::copy(spectrum, spectrum + binCount_, previous_.begin());
}

void SpectralMapper::loadCurrent(const std::complex<float>* spectrum)
{
    std::copy(spectrum, spectrum + binCount_, current_.begin());
}

void SpectralMapper::storeOutput(std::complex<float>* spectrum) const
{
    std::copy(output_.begin(), output_.end(), spectrum);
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

// Whether `other` decided this frame from an analysis of the same spectra that this group's
// channels carry (the two side strips both analyse the side signal), so it can be taken over.
bool SpectralMapper::canTakeAnalysisFrom(
    const SpectralMapper& other, const SpectrumPair* spectra, const SpectrumPair* otherSpectra, size_t count) const
{
    if (!other.map_.analysedFrame() || !map_.analysesLike(other.map_))
        return false;
    for (size_t k = 0; k < count; ++k) {
        if (!sameBits(spectra[k].current, otherSpectra[k].current, binCount_)
            || !sameBits(spectra[k].previous, otherSpectra[k].previous, binCount_))
            return false;
    }
    return true;
}

// Every group's spectra are compared before any of them moves on, so the previous spectra are
// only replaced once all the groups have been decided.
void SpectralMapper::processFrames(SpectralMapper* const* mappers, const FrameTiming* timings, size_t count)
{
    constexpr size_t kMaxGroup = 8;
    struct Group {
        size_t lead = 0;
        size_t members = 0;
        SpectrumPair spectra[kMaxGroup];
    };
    Group decided[kMaxGroup];
    size_t decidedCount = 0;
    bool done[kMaxGroup] = {};
    for (size_t lead = 0; lead < count; ++lead) {
        if (lead < kMaxGroup && done[lead])
            continue;
        SpectralMapper& leader = *mappers[lead];
        SpectralMapper* members[kMaxGroup] = {&leader};
        Group g;
        g.lead = lead;
        g.spectra[0] = {leader.current_.data(), leader.previous_.data()};
        g.members = 1;
        for (size_t k = lead + 1; k < count && k < kMaxGroup; ++k) {
            SpectralMapper& m = *mappers[k];
            if (done[k] || !(m.settings == leader.settings) || !(timings[k] == timings[lead])
                || m.binCount_ != leader.binCount_)
                continue;
            done[k] = true;
            members[g.members] = &m;
            g.spectra[g.members++] = {m.current_.data(), m.previous_.data()};
        }
        const SpectralMapper* source = nullptr;
        for (size_t d = 0; d < decidedCount && !source; ++d) {
            const SpectralMapper& other = *mappers[decided[d].lead];
            if (decided[d].members == g.members && timings[decided[d].lead].inputAdvance == timings[lead].inputAdvance
                && leader.canTakeAnalysisFrom(other, g.spectra, decided[d].spectra, g.members))
                source = &other;
        }
        if (source)
            leader.map_.decideFrom(source->map_, timings[lead], leader.settings);
        else
            leader.map_.decide(g.spectra, g.members, timings[lead], leader.settings);
        if (decidedCount < kMaxGroup)
            decided[decidedCount++] = g;
        for (size_t k = 0; k < g.members; ++k) {
            SpectralMapper& m = *members[k];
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
