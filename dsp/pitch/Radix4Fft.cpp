#include "dsp/pitch/Radix4Fft.hpp"

#include "dsp/common/DspMath.hpp"
#include "dsp/common/WideKernels.hpp"

#include <cmath>

namespace mirrafex {

namespace {

// Multiplies (re, im) by w or, for the inverse, by conj(w).
template <bool Inverse> MIRRAFEX_KERNEL void rotate(float& re, float& im, float wRe, float wIm)
{
    const float r = Inverse ? re * wRe + im * wIm : re * wRe - im * wIm;
    const float i = Inverse ? im * wRe - re * wIm : im * wRe + re * wIm;
    re = r;
    im = i;
}

// Four-point DFT of a0..a3 into y0..y3. The forward kernel turns a1 by -i and a3 by +i in y1;
// the inverse exchanges them.
template <bool Inverse>
MIRRAFEX_KERNEL void butterfly4(float a0r, float a0i, float a1r, float a1i, float a2r, float a2i, float a3r, float a3i,
    float& y0r, float& y0i, float& y1r, float& y1i, float& y2r, float& y2i, float& y3r, float& y3i)
{
    const float t0r = a0r + a2r, t0i = a0i + a2i;
    const float t1r = a0r - a2r, t1i = a0i - a2i;
    const float t2r = a1r + a3r, t2i = a1i + a3i;
    const float t3r = a1r - a3r, t3i = a1i - a3i;
    y0r = t0r + t2r;
    y0i = t0i + t2i;
    y2r = t0r - t2r;
    y2i = t0i - t2i;
    if (Inverse) {
        y1r = t1r - t3i;
        y1i = t1i + t3r;
        y3r = t1r + t3i;
        y3i = t1i - t3r;
    } else {
        y1r = t1r + t3i;
        y1i = t1i - t3r;
        y3r = t1r - t3i;
        y3i = t1i + t3r;
    }
}

// The kernels take every array as a separate restrict parameter so the compiler sees that the
// quarters never overlap and vectorises along the contiguous index.

MIRRAFEX_KERNEL void radix2Kernel(const float* __restrict xRe, const float* __restrict xIm, const float* __restrict yRe,
    const float* __restrict yIm, float* __restrict sumRe, float* __restrict sumIm, float* __restrict diffRe,
    float* __restrict diffIm, size_t count)
{
    for (size_t q = 0; q < count; ++q) {
        sumRe[q] = xRe[q] + yRe[q];
        sumIm[q] = xIm[q] + yIm[q];
        diffRe[q] = xRe[q] - yRe[q];
        diffIm[q] = xIm[q] - yIm[q];
    }
}

// Butterflies over `count` contiguous positions: inputs a_r at in + r stride, outputs y_j at out[j],
// a_1..a_3 turned by the constant twiddles w1..w3 (none when `turn` is false).
template <bool Inverse, bool Turn>
MIRRAFEX_KERNEL void radix4Kernel(const float* __restrict inRe, const float* __restrict inIm, size_t stride,
    float* __restrict y0Re, float* __restrict y0Im, float* __restrict y1Re, float* __restrict y1Im,
    float* __restrict y2Re, float* __restrict y2Im, float* __restrict y3Re, float* __restrict y3Im, const float (&w)[6],
    size_t count)
{
    const float* __restrict a1Re = inRe + stride;
    const float* __restrict a1Im = inIm + stride;
    const float* __restrict a2Re = inRe + 2 * stride;
    const float* __restrict a2Im = inIm + 2 * stride;
    const float* __restrict a3Re = inRe + 3 * stride;
    const float* __restrict a3Im = inIm + 3 * stride;
    for (size_t q = 0; q < count; ++q) {
        float a1r = a1Re[q], a1i = a1Im[q], a2r = a2Re[q], a2i = a2Im[q], a3r = a3Re[q], a3i = a3Im[q];
        if (Turn) {
            rotate<Inverse>(a1r, a1i, w[0], w[1]);
            rotate<Inverse>(a2r, a2i, w[2], w[3]);
            rotate<Inverse>(a3r, a3i, w[4], w[5]);
        }
        butterfly4<Inverse>(inRe[q], inIm[q], a1r, a1i, a2r, a2i, a3r, a3i, y0Re[q], y0Im[q], y1Re[q], y1Im[q], y2Re[q],
            y2Im[q], y3Re[q], y3Im[q]);
    }
}

// A pass with four sub-transforms per output: the four lanes q of each k form one vector, and the
// loop runs along k with that k's twiddles.
template <bool Inverse>
MIRRAFEX_KERNEL void radix4Stride4Kernel(const float* __restrict inRe, const float* __restrict inIm,
    const float* __restrict twRe, const float* __restrict twIm, float* __restrict y0Re, float* __restrict y0Im,
    float* __restrict y1Re, float* __restrict y1Im, float* __restrict y2Re, float* __restrict y2Im,
    float* __restrict y3Re, float* __restrict y3Im, size_t sub)
{
    constexpr size_t kLanes = 4;
    for (size_t k = 0; k < sub; ++k) {
        const float w1r = twRe[k * kLanes], w1i = twIm[k * kLanes];
        const float w2r = twRe[2 * k * kLanes], w2i = twIm[2 * k * kLanes];
        const float w3r = twRe[3 * k * kLanes], w3i = twIm[3 * k * kLanes];
        const float* __restrict r = inRe + 4 * kLanes * k;
        const float* __restrict i = inIm + 4 * kLanes * k;
        const size_t at = kLanes * k;
        for (size_t q = 0; q < kLanes; ++q) {
            float a1r = r[q + kLanes], a1i = i[q + kLanes];
            float a2r = r[q + 2 * kLanes], a2i = i[q + 2 * kLanes];
            float a3r = r[q + 3 * kLanes], a3i = i[q + 3 * kLanes];
            rotate<Inverse>(a1r, a1i, w1r, w1i);
            rotate<Inverse>(a2r, a2i, w2r, w2i);
            rotate<Inverse>(a3r, a3i, w3r, w3i);
            butterfly4<Inverse>(r[q], i[q], a1r, a1i, a2r, a2i, a3r, a3i, y0Re[at + q], y0Im[at + q], y1Re[at + q],
                y1Im[at + q], y2Re[at + q], y2Im[at + q], y3Re[at + q], y3Im[at + q]);
        }
    }
}

// The final pass: inputs a_r at in[r + 4k], twiddles w^(r k) from contiguous tables, outputs y_j[k].
template <bool Inverse>
MIRRAFEX_KERNEL void lastRadix4Kernel(const float* __restrict inRe, const float* __restrict inIm,
    const float* __restrict w1r, const float* __restrict w1i, const float* __restrict w2r, const float* __restrict w2i,
    const float* __restrict w3r, const float* __restrict w3i, float* __restrict y0Re, float* __restrict y0Im,
    float* __restrict y1Re, float* __restrict y1Im, float* __restrict y2Re, float* __restrict y2Im,
    float* __restrict y3Re, float* __restrict y3Im, size_t count)
{
    for (size_t k = 0; k < count; ++k) {
        float a1r = inRe[4 * k + 1], a1i = inIm[4 * k + 1];
        float a2r = inRe[4 * k + 2], a2i = inIm[4 * k + 2];
        float a3r = inRe[4 * k + 3], a3i = inIm[4 * k + 3];
        rotate<Inverse>(a1r, a1i, w1r[k], w1i[k]);
        rotate<Inverse>(a2r, a2i, w2r[k], w2i[k]);
        rotate<Inverse>(a3r, a3i, w3r[k], w3i[k]);
        butterfly4<Inverse>(inRe[4 * k], inIm[4 * k], a1r, a1i, a2r, a2i, a3r, a3i, y0Re[k], y0Im[k], y1Re[k], y1Im[k],
            y2Re[k], y2Im[k], y3Re[k], y3Im[k]);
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
    wide_ = processorHasWideKernels();
}

void Radix4Fft::useWideKernels(bool enabled)
{
    wide_ = enabled && processorHasWideKernels();
}

size_t Radix4Fft::passCount() const
{
    size_t passes = oddPower_ ? 1 : 0;
    for (size_t sub = oddPower_ ? 2 : 1; sub < size_; sub *= 4)
        ++passes;
    return passes;
}

template <bool Inverse> MIRRAFEX_KERNEL void Radix4Fft::radix2Pass(const Buffers& b) const
{
    const size_t half = size_ / 2;
    radix2Kernel(
        b.srcRe, b.srcIm, b.srcRe + half, b.srcIm + half, b.dstRe, b.dstIm, b.dstRe + half, b.dstIm + half, half);
}

// Source element r of sub-transform index q at frequency k sits at q + s r + 4 s k, with s the
// number of sub-transforms per output transform; the result for k + j sub goes to q + s (k + j sub).
template <bool Inverse> MIRRAFEX_KERNEL void Radix4Fft::radix4Pass(const Buffers& b, size_t sub) const
{
    const size_t stride = size_ / (4 * sub);
    const size_t step = stride * sub;
    if (stride == 4) {
        float* re = b.dstRe;
        float* im = b.dstIm;
        radix4Stride4Kernel<Inverse>(b.srcRe, b.srcIm, twiddleRe_.data(), twiddleIm_.data(), re, im, re + step,
            im + step, re + 2 * step, im + 2 * step, re + 3 * step, im + 3 * step, sub);
        return;
    }
    for (size_t k = 0; k < sub; ++k) {
        const float w[6] = {twiddleRe_[k * stride], twiddleIm_[k * stride], twiddleRe_[2 * k * stride],
            twiddleIm_[2 * k * stride], twiddleRe_[3 * k * stride], twiddleIm_[3 * k * stride]};
        const float* inRe = b.srcRe + 4 * stride * k;
        const float* inIm = b.srcIm + 4 * stride * k;
        float* re = b.dstRe + stride * k;
        float* im = b.dstIm + stride * k;
        if (k == 0)
            radix4Kernel<Inverse, false>(inRe, inIm, stride, re, im, re + step, im + step, re + 2 * step, im + 2 * step,
                re + 3 * step, im + 3 * step, w, stride);
        else
            radix4Kernel<Inverse, true>(inRe, inIm, stride, re, im, re + step, im + step, re + 2 * step, im + 2 * step,
                re + 3 * step, im + 3 * step, w, stride);
    }
}

// The pass that produces the whole transform has one sub-transform per output, so it runs
// along k instead: inputs at r + 4k, outputs at k + j P/4.
template <bool Inverse> MIRRAFEX_KERNEL void Radix4Fft::lastRadix4Pass(const Buffers& b) const
{
    const size_t quarter = size_ / 4;
    const float* wr = lastTwiddleRe_.data();
    const float* wi = lastTwiddleIm_.data();
    lastRadix4Kernel<Inverse>(b.srcRe, b.srcIm, wr, wi, wr + quarter, wi + quarter, wr + 2 * quarter, wi + 2 * quarter,
        b.dstRe, b.dstIm, b.dstRe + quarter, b.dstIm + quarter, b.dstRe + 2 * quarter, b.dstIm + 2 * quarter,
        b.dstRe + 3 * quarter, b.dstIm + 3 * quarter, quarter);
}

// Passes alternate between the scratch array and the output, arranged so the last one lands in
// the output. Each radix-4 pass merges four interleaved sub-transforms of size `sub` into one of
// size 4 sub.
template <bool Inverse>
MIRRAFEX_KERNEL void Radix4Fft::transform(const float* inRe, const float* inIm, float* outRe, float* outIm)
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

void Radix4Fft::forward(const float* inRe, const float* inIm, float* outRe, float* outIm)
{
    runLoops(wide_, [&]() MIRRAFEX_LOOPS { transform<false>(inRe, inIm, outRe, outIm); });
}

void Radix4Fft::inverse(const float* inRe, const float* inIm, float* outRe, float* outIm)
{
    runLoops(wide_, [&]() MIRRAFEX_LOOPS { transform<true>(inRe, inIm, outRe, outIm); });
}

} // namespace mirrafex
