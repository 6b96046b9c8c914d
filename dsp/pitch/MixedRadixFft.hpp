// Complex FFT of size M = P Q, P a power of two and Q = 1, 3 or 5: Q power-of-two transforms of
// the decimated sub-sequences, a twiddle, then Q-point DFTs across them. Split real/imaginary data.
#pragma once

#include "dsp/pitch/Radix4Fft.hpp"

#include <cstddef>
#include <vector>

namespace mirrafex {

class MixedRadixFft {
public:
    // The only operation that allocates. Throws std::invalid_argument when the odd part of
    // `size` is not 1, 3 or 5.
    void resize(size_t size);
    size_t size() const { return inner_ * outer_; }
    size_t inner() const { return inner_; }
    size_t outer() const { return outer_; }

    // Kernel e^(-2 pi i m k / M), unscaled. Input and output must not overlap.
    void forward(const float* inRe, const float* inIm, float* outRe, float* outIm);
    // As forward, with the input already split into its decimated sub-sequences: sample Q p + q at
    // position q P + p.
    void forwardFromSubsequences(const float* inRe, const float* inIm, float* outRe, float* outIm);
    // Kernel e^(+2 pi i m k / M), unscaled.
    void inverse(const float* inRe, const float* inIm, float* outRe, float* outIm);
    // As Radix4Fft::useWideKernels, for this transform and its power-of-two part.
    void useWideKernels(bool enabled);

private:
    template <bool Inverse> void transform(const float* inRe, const float* inIm, float* outRe, float* outIm);
    template <bool Inverse> void transformSubsequences(const float* re, const float* im, float* outRe, float* outIm);
    void deinterleave(const float* inRe, const float* inIm);
    template <bool Inverse> void combine3(float* re, float* im) const;
    template <bool Inverse> void combine5(float* re, float* im) const;

    size_t inner_ = 0;
    size_t outer_ = 0;
    bool wide_ = false;
    Radix4Fft radix4_;
    // e^(-2 pi i p q / M) at p + P (q - 1), for q = 1 .. Q-1.
    std::vector<float> stageTwiddleRe_, stageTwiddleIm_;
    std::vector<float> scratchRe_, scratchIm_;
};

} // namespace mirrafex
