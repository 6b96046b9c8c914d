// Complex FFT of a power-of-two size on split real/imaginary arrays: a self-sorting radix-4
// Stockham transform with one radix-2 pass first when the power of two is odd. Unscaled both ways.
#pragma once

#include <cstddef>
#include <vector>

namespace mirrafex {

class Radix4Fft {
public:
    // Builds the tables and the scratch array; the only operation that allocates.
    void resize(size_t size);
    size_t size() const { return size_; }

    // Kernel e^(-2 pi i n k / P). Input and output must not overlap.
    void forward(const float* inRe, const float* inIm, float* outRe, float* outIm);
    // Kernel e^(+2 pi i n k / P).
    void inverse(const float* inRe, const float* inIm, float* outRe, float* outIm);
    // resize() picks the wide loops where the processor has them; this turns them off (or back on
    // where available). Both give the same results.
    void useWideKernels(bool enabled);

private:
    struct Buffers {
        const float* srcRe;
        const float* srcIm;
        float* dstRe;
        float* dstIm;
    };

    template <bool Inverse> void transform(const float* inRe, const float* inIm, float* outRe, float* outIm);
    template <bool Inverse> void radix2Pass(const Buffers& b) const;
    template <bool Inverse> void radix4Pass(const Buffers& b, size_t subSize) const;
    template <bool Inverse> void lastRadix4Pass(const Buffers& b) const;
    size_t passCount() const;

    size_t size_ = 0;
    bool oddPower_ = false;
    bool wide_ = false;
    // e^(-2 pi i k / P) for k < 3P/4, read with a stride that depends on the pass.
    std::vector<float> twiddleRe_, twiddleIm_;
    // The same values as the last pass reads them (w^k, w^2k, w^3k), laid out contiguously so
    // that pass vectorises along k.
    std::vector<float> lastTwiddleRe_, lastTwiddleIm_;
    std::vector<float> scratchRe_, scratchIm_;
};

} // namespace mirrafex
