#include "dsp/pitch/SpectralMapper.hpp"

#include <algorithm>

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

void SpectralMapper::processFrames(SpectralMapper* const* mappers, const FrameTiming* timings, size_t count)
{
    constexpr size_t kMaxGroup = 8;
    bool done[kMaxGroup] = {};
    for (size_t lead = 0; lead < count; ++lead) {
        if (lead < kMaxGroup && done[lead])
            continue;
        SpectralMapper& leader = *mappers[lead];
        SpectralMapper* group[kMaxGroup] = {&leader};
        SpectrumPair spectra[kMaxGroup] = {{leader.current_.data(), leader.previous_.data()}};
        size_t members = 1;
        for (size_t k = lead + 1; k < count && k < kMaxGroup; ++k) {
            SpectralMapper& m = *mappers[k];
            if (done[k] || !(m.settings == leader.settings) || !(timings[k] == timings[lead])
                || m.binCount_ != leader.binCount_)
                continue;
            done[k] = true;
            group[members] = &m;
            spectra[members++] = {m.current_.data(), m.previous_.data()};
        }
        leader.map_.decide(spectra, members, timings[lead], leader.settings);
        for (size_t k = 0; k < members; ++k) {
            SpectralMapper& m = *group[k];
            if (k > 0)
                m.map_.adopt(leader.map_);
            m.map_.apply(m.current_.data(), m.output_.data());
            std::copy(m.current_.begin(), m.current_.end(), m.previous_.begin());
        }
    }
}

} // namespace mirrafex
