#include "pitch/Radix4Fft.hpp"

#include "common/DspMath.hpp"

#include <cmath>

namespace mirrafex {

namespace {

// Multiplies (re, im) by w or, for the inverse, by conj(w).
template <bool Inverse> inline void rotate(float& re, float& im, float wRe, float wIm)
{
    const float r = Inverse ? re * wRe + im * wIm : re * wRe - im * wIm;
    const float i = Inverse ? im * wRe - re * wIm : im * wRe + re * wIm;
    re = r;
    im = i;
}

// Four-point DFT of a0..a3 written to out[0], out[step], out[2 step], out[3 step]. The forward
// kernel turns a1 by -i and a3 by +i in the second output; the inverse exchanges them.
template <bool Inverse>
inline void butterfly4(float a0r, float a0i, float a1r, float a1i, float a2r, float a2i, float a3r, float a3i,
    float* __restrict outRe, float* __restrict outIm, size_t step)
{
    const float t0r = a0r + a2r, t0i = a0i + a2i;
    const float t1r = a0r - a2r, t1i = a0i - a2i;
    const float t2r = a1r + a3r, t2i = a1i + a3i;
    const float t3r = a1r - a3r, t3i = a1i - a3i;
    outRe[0] = t0r + t2r;
    outIm[0] = t0i + t2i;
    outRe[2 * step] = t0r - t2r;
    outIm[2 * step] = t0i - t2i;
    if (Inverse) {
        outRe[step] = t1r - t3i;
        outIm[step] = t1i + t3r;
        outRe[3 * step] = t1r + t3i;
        outIm[3 * step] = t1i - t3r;
    } else {
        outRe[step] = t1r + t3i;
        outIm[step] = t1i - t3r;
        outRe[3 * step] = t1r - t3i;
        outIm[3 * step] = t1i + t3r;
    }
}

bool isOddPowerOfTwo(size_t size)
{
    int bits = 0;
    while ((size_t(1) << bits) < size)
        ++bits;
    return (bits & 1) != 0;
}

} // namespace

void Radix4Fft::resize(size_t size)
{
    size_ = size;
    oddPower_ = isOddPowerOfTwo(size);
    const size_t tableSize = 3 * size / 4;
    twiddleRe_.assign(tableSize, 0.0f);
    twiddleIm_.assign(tableSize, 0.0f);
    for (size_t k = 0; k < tableSize; ++k) {
        const double angle = -kTwoPi * static_cast<double>(k) / static_cast<double>(size);
        twiddleRe_[k] = static_cast<float>(std::cos(angle));
        twiddleIm_[k] = static_cast<float>(std::sin(angle));
    }
    const size_t quarter = size / 4;
    lastTwiddleRe_.assign(3 * quarter, 0.0f);
    lastTwiddleIm_.assign(3 * quarter, 0.0f);
    for (size_t r = 1; r <= 3; ++r) {
        for (size_t k = 0; k < quarter; ++k) {
            lastTwiddleRe_[(r - 1) * quarter + k] = twiddleRe_[r * k];
            lastTwiddleIm_[(r - 1) * quarter + k] = twiddleIm_[r * k];
        }
    }
    scratchRe_.assign(size, 0.0f);
    scratchIm_.assign(size, 0.0f);
}

void Radix4Fft::forward(const float* inRe, const float* inIm, float* outRe, float* outIm)
{
    transform<false>(inRe, inIm, outRe, outIm);
}

void Radix4Fft::inverse(const float* inRe, const float* inIm, float* outRe, float* outIm)
{
    transform<true>(inRe, inIm, outRe, outIm);
}

size_t Radix4Fft::passCount() const
{
    size_t passes = oddPower_ ? 1 : 0;
    for (size_t sub = oddPower_ ? 2 : 1; sub < size_; sub *= 4)
        ++passes;
    return passes;
}

// Passes alternate between the scratch array and the output, arranged so the last one lands in
// the output. Each radix-4 pass merges four interleaved sub-transforms of size `sub` into one of
// size 4 sub.
template <bool Inverse> void Radix4Fft::transform(const float* inRe, const float* inIm, float* outRe, float* outIm)
{
    if (size_ == 1) {
        outRe[0] = inRe[0];
        outIm[0] = inIm[0];
        return;
    }
    const size_t passes = passCount();
    size_t pass = 0;
    Buffers b {inRe, inIm, nullptr, nullptr};
    auto chooseDestination = [&]() {
        const bool toOutput = ((passes - 1 - pass) % 2) == 0;
        b.dstRe = toOutput ? outRe : scratchRe_.data();
        b.dstIm = toOutput ? outIm : scratchIm_.data();
    };
    auto advance = [&]() {
        b.srcRe = b.dstRe;
        b.srcIm = b.dstIm;
        ++pass;
    };
    size_t sub = 1;
    if (oddPower_) {
        chooseDestination();
        radix2Pass<Inverse>(b);
        advance();
        sub = 2;
    }
    for (; sub < size_; sub *= 4) {
        chooseDestination();
        if (4 * sub == size_)
            lastRadix4Pass<Inverse>(b);
        else
            radix4Pass<Inverse>(b, sub);
        advance();
    }
}

template <bool Inverse> void Radix4Fft::radix2Pass(const Buffers& b) const
{
    const size_t half = size_ / 2;
    const float* __restrict sRe = b.srcRe;
    const float* __restrict sIm = b.srcIm;
    float* __restrict dRe = b.dstRe;
    float* __restrict dIm = b.dstIm;
    for (size_t q = 0; q < half; ++q) {
        const float xr = sRe[q], xi = sIm[q], yr = sRe[q + half], yi = sIm[q + half];
        dRe[q] = xr + yr;
        dIm[q] = xi + yi;
        dRe[q + half] = xr - yr;
        dIm[q + half] = xi - yi;
    }
}

// Source element r of sub-transform index q at frequency k sits at q + s r + 4 s k, with s the
// number of sub-transforms per output transform; the result for k + j sub goes to q + s (k + j sub).
template <bool Inverse> void Radix4Fft::radix4Pass(const Buffers& b, size_t sub) const
{
    const size_t stride = size_ / (4 * sub);
    const float* __restrict sRe = b.srcRe;
    const float* __restrict sIm = b.srcIm;
    float* __restrict dRe = b.dstRe;
    float* __restrict dIm = b.dstIm;
    for (size_t k = 0; k < sub; ++k) {
        const float w1r = twiddleRe_[k * stride], w1i = twiddleIm_[k * stride];
        const float w2r = twiddleRe_[2 * k * stride], w2i = twiddleIm_[2 * k * stride];
        const float w3r = twiddleRe_[3 * k * stride], w3i = twiddleIm_[3 * k * stride];
        const float* __restrict r0 = sRe + 4 * stride * k;
        const float* __restrict i0 = sIm + 4 * stride * k;
        float* __restrict oRe = dRe + stride * k;
        float* __restrict oIm = dIm + stride * k;
        const size_t step = stride * sub;
        if (k == 0) {
            for (size_t q = 0; q < stride; ++q) {
                butterfly4<Inverse>(r0[q], i0[q], r0[q + stride], i0[q + stride], r0[q + 2 * stride],
                    i0[q + 2 * stride], r0[q + 3 * stride], i0[q + 3 * stride], oRe + q, oIm + q, step);
            }
            continue;
        }
        for (size_t q = 0; q < stride; ++q) {
            float a1r = r0[q + stride], a1i = i0[q + stride];
            float a2r = r0[q + 2 * stride], a2i = i0[q + 2 * stride];
            float a3r = r0[q + 3 * stride], a3i = i0[q + 3 * stride];
            rotate<Inverse>(a1r, a1i, w1r, w1i);
            rotate<Inverse>(a2r, a2i, w2r, w2i);
            rotate<Inverse>(a3r, a3i, w3r, w3i);
            butterfly4<Inverse>(r0[q], i0[q], a1r, a1i, a2r, a2i, a3r, a3i, oRe + q, oIm + q, step);
        }
    }
}

// The pass that produces the whole transform has one sub-transform per output, so it runs
// along k instead: inputs at r + 4k, outputs at k + j P/4.
template <bool Inverse> void Radix4Fft::lastRadix4Pass(const Buffers& b) const
{
    const size_t quarter = size_ / 4;
    const float* __restrict sRe = b.srcRe;
    const float* __restrict sIm = b.srcIm;
    float* __restrict dRe = b.dstRe;
    float* __restrict dIm = b.dstIm;
    const float* __restrict w1r = lastTwiddleRe_.data();
    const float* __restrict w1i = lastTwiddleIm_.data();
    const float* __restrict w2r = w1r + quarter;
    const float* __restrict w2i = w1i + quarter;
    const float* __restrict w3r = w2r + quarter;
    const float* __restrict w3i = w2i + quarter;
    for (size_t k = 0; k < quarter; ++k) {
        float a1r = sRe[4 * k + 1], a1i = sIm[4 * k + 1];
        float a2r = sRe[4 * k + 2], a2i = sIm[4 * k + 2];
        float a3r = sRe[4 * k + 3], a3i = sIm[4 * k + 3];
        rotate<Inverse>(a1r, a1i, w1r[k], w1i[k]);
        rotate<Inverse>(a2r, a2i, w2r[k], w2i[k]);
        rotate<Inverse>(a3r, a3i, w3r[k], w3i[k]);
        butterfly4<Inverse>(sRe[4 * k], sIm[4 * k], a1r, a1i, a2r, a2i, a3r, a3i, dRe + k, dIm + k, quarter);
    }
}

} // namespace mirrafex
