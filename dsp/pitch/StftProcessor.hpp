// Short-time spectral front and back end of the pitch shifter, for one channel: keeps the input
// history, analyses its latest frame into offset-bin spectra and overlap-adds resynthesised frames
// into an output ring normalised by the running sum of window products. Latency is one frame.
#pragma once

#include "dsp/pitch/OffsetBinFft.hpp"

#include <complex>
#include <cstddef>
#include <vector>

namespace mirrafex {

class StftProcessor {
public:
    // Sizes everything and computes the windows; the only operation that allocates.
    void setup(size_t frameLength, size_t hop);
    // Clears the audio state. The window sums are pre-loaded with `weight` times the steady state so
    // the output fades in instead of jumping.
    void reset(float weight);
    // Takes over the audio state (input history, output ring, window sums, spectrum) of a processor
    // set up alike.
    void copyStateFrom(const StftProcessor& other);

    // Appends count <= frameLength + hop samples to the input history.
    void pushInput(const float* samples, size_t count);
    // Whether the newest `count` input samples equal the other's, bit for bit.
    bool hasSameRecentInput(const StftProcessor& other, size_t count) const;
    // Analyses the frame that ends `offset` samples (0 or hop) before the newest input into
    // `spectrum` (binCount() bins), or into bins().
    void analyseFrame(size_t offset, std::complex<float>* spectrum);
    void analyseFrame(size_t offset) { analyseFrame(offset, bins_.data()); }
    // Overlap-adds `spectrum` (or bins()) as a frame starting at the next output slot.
    void synthesiseFrame(const std::complex<float>* spectrum);
    void synthesiseFrame() { synthesiseFrame(bins_.data()); }
    float outputSample() const { return outputRing_[outputReadPos_] / windowSum_[outputReadPos_]; }
    void skipOutput(size_t count);
    // outputSample() then skipOutput(1), `count` times.
    void readOutput(float* destination, size_t count);

    size_t latency() const { return synthesisPeak_ + frameLength_ - analysisPeak_; }
    size_t frameLength() const { return frameLength_; }
    size_t hop() const { return hop_; }
    size_t fftSize() const { return fftSize_; }
    size_t binCount() const { return binCount_; }
    std::complex<float>* bins() { return bins_.data(); }
    const std::vector<float>& window() const { return window_; }
    size_t analysisPeak() const { return analysisPeak_; }
    size_t synthesisPeak() const { return synthesisPeak_; }

private:
    void computeWindow();
    void windowIntoFrame(long ringShift, size_t jBegin, size_t jEnd);
    void overlapAdd(long slotShift, size_t jBegin, size_t jEnd);
    static size_t findPeak(const std::vector<float>& window);

    size_t frameLength_ = 0;
    size_t hop_ = 0;
    size_t fftSize_ = 0;
    size_t binCount_ = 0;
    OffsetBinFft fft_;
    std::vector<float> inputRing_;
    size_t inputWritePos_ = 0;
    std::vector<float> outputRing_;
    std::vector<float> windowSum_;
    size_t outputReadPos_ = 0;
    // Analysis and synthesis windows are identical, so one array serves both.
    std::vector<float> window_;
    // A[j - d] S[j] N for each slot of a frame (0 where the shifted analysis window has no value).
    std::vector<float> windowProducts_;
    size_t analysisPeak_ = 0;
    size_t synthesisPeak_ = 0;
    std::vector<std::complex<float>> bins_;
    std::vector<float> timeBuffer_;
};

} // namespace mirrafex
