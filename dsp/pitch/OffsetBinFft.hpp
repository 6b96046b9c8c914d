// Real-input DFT of N samples whose N/2 bins sit half a bin above the usual ones: bin k is
// centred on (k + 1/2)/N cycles per sample, so there is no DC or Nyquist bin. Computed through a
// complex FFT of size N/2. Unscaled: inverse(forward(x)) = N x.
#pragma once

#include "dsp/pitch/MixedRadixFft.hpp"

#include <complex>
#include <cstddef>
#include <vector>

namespace mirrafex {

class OffsetBinFft {
public:
    // N even and at least 4, with an odd part of N/2 of 1, 3 or 5. The only operation that allocates.
    void resize(size_t size);
    size_t size() const { return size_; }

    // X[k] = sum x[n] e^(-2 pi i (k + 1/2) n / N) for k < N/2. Buffers must not overlap.
    void forward(const float* time, std::complex<float>* spectrum);
    // y[n] = sum 2 Re(X[k] e^(+2 pi i (k + 1/2) n / N)) for n < N.
    void inverse(const std::complex<float>* spectrum, float* time);
    // resize() picks loops compiled for AVX2 where the processor has it; this turns them off (or
    // back on where available), here and in the complex transforms. Both give the same results.
    void useWideKernels(bool enabled);

private:
    void separateBins(const float* bRe, const float* bIm, std::complex<float>* spectrum) const;
    void combineBins(const std::complex<float>* spectrum, float* xRe, float* xIm, float* zRe, float* zIm) const;

    size_t size_ = 0;
    bool wide_ = false;
    MixedRadixFft complexFft_;
    // e^(-2 pi i m / N), m < N/2.
    std::vector<float> preTwiddleRe_, preTwiddleIm_;
    std::vector<float> subsequenceTwiddleRe_, subsequenceTwiddleIm_;
    // -i e^(-2 pi i (k + 1/2) / N), k = 0 .. N/4.
    std::vector<float> postTwiddleRe_, postTwiddleIm_;
    // Split-complex working arrays: N/2 real parts followed by N/2 imaginary parts.
    std::vector<float> workA_, workB_;
};

// Transform size for a frame of `length` samples: a multiple of 4 whose half has an odd part
// of 1, 3 or 5, at least `length`.
size_t fastFftSize(size_t length);

} // namespace mirrafex
