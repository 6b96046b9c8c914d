/*
 * Computes a complex FFT of size P·Q by transforming the Q decimated sub-sequences with the
 * power-of-two transform, then twiddling them and taking Q-point DFTs across them in place in the
 * output. resize() must run first: it splits the size, builds the twiddle table and sizes the
 * scratch. forward() and inverse() deinterleave the input into scratch and then transform the
 * sub-sequences. forwardFromSubsequences() skips the deinterleave because its input is already
 * split, and a size with Q = 1 goes straight to the power-of-two transform.
 */
#include "dsp/pitch/MixedRadixFft.hpp"

#include "dsp/common/DspMath.hpp"
#include "dsp/common/WideKernels.hpp"

#include <cmath>
#include <stdexcept>

namespace mirrafex {

namespace {

// Cosines and sines of 2π/3, 2π/5 and 4π/5, used by the 3- and 5-point butterflies.
constexpr float kCos2Pi3 = -0.5f;
constexpr float kSin2Pi3 = 0.8660254f;
constexpr float kCos2Pi5 = 0.309017f;
constexpr float kCos4Pi5 = -0.809017f;
constexpr float kSin2Pi5 = 0.95105654f;
constexpr float kSin4Pi5 = 0.58778524f;

// Multiplies (re, im) by w or, for the inverse, by conj(w).
template <bool Inverse> MIRRAFEX_KERNEL void rotate(float& re, float& im, float wRe, float wIm)
{
    // For the inverse this is (re + i im)(wRe - i wIm), the product with the conjugate.
    const float r = Inverse ? re * wRe + im * wIm : re * wRe - im * wIm;
    const float i = Inverse ? im * wRe - re * wIm : im * wRe + re * wIm;
    re = r;
    im = i;
}

} // namespace

void MixedRadixFft::resize(size_t size)
{
    // Strips factors of two: 24 gives P = 8, Q = 3, and 40 gives P = 8, Q = 5. Zero stops at outer
    // 0 and 7 leaves outer 7, so both throw.
    size_t inner = 1;
    size_t outer = size;
    while (outer > 0 && outer % 2 == 0) {
        inner *= 2;
        outer /= 2;
    }
    if (outer != 1 && outer != 3 && outer != 5)
        throw std::invalid_argument("MixedRadixFft: odd factor must be 1, 3 or 5");
    inner_ = inner;
    outer_ = outer;
    radix4_.resize(inner);
    // Row q-1 holds e^(-2πi p q / M). For M = 24, P = 8, q = 2, p = 3 the angle is -2π·6/24 =
    // -π/2. With Q = 1 the table is empty.
    stageTwiddleRe_.assign((outer - 1) * inner, 0.0f);
    stageTwiddleIm_.assign((outer - 1) * inner, 0.0f);
    for (size_t q = 1; q < outer; ++q) {
        for (size_t p = 0; p < inner; ++p) {
            const double angle = -kTwoPi * static_cast<double>(p * q) / static_cast<double>(size);
            stageTwiddleRe_[p + inner * (q - 1)] = static_cast<float>(std::cos(angle));
            stageTwiddleIm_[p + inner * (q - 1)] = static_cast<float>(std::sin(angle));
        }
    }
    scratchRe_.assign(size, 0.0f);
    scratchIm_.assign(size, 0.0f);
    // Wide loops are on by default wherever the processor has them.
    wide_ = processorHasWideKernels();
}

void MixedRadixFft::useWideKernels(bool enabled)
{
    wide_ = enabled && processorHasWideKernels();
    // The power-of-two transform gets the raw flag and checks the processor itself.
    radix4_.useWideKernels(enabled);
}

namespace {

// Sub-sequence q (the samples Q p + q) into rows[q], reading the input once in order.
template <size_t Q>
MIRRAFEX_KERNEL void deinterleaveRows(const float* __restrict in, float* __restrict row0, float* __restrict row1,
    float* __restrict row2, float* __restrict row3, float* __restrict row4, size_t count)
{
    // For Q = 3 rows 3 and 4 are null and never touched, because the extra stores are compiled
    // out.
    for (size_t p = 0; p < count; ++p) {
        row0[p] = in[Q * p];
        row1[p] = in[Q * p + 1];
        row2[p] = in[Q * p + 2];
        if constexpr (Q == 5) {
            row3[p] = in[Q * p + 3];
            row4[p] = in[Q * p + 4];
        }
    }
}

} // namespace

// Sub-sequence q (the samples Q p + q) goes to scratch positions q P .. q P + P - 1.
MIRRAFEX_KERNEL void MixedRadixFft::deinterleave(const float* inRe, const float* inIm)
{
    const size_t n = inner_;
    // Reached only with Q = 3 or 5, since transform() returns early for Q = 1.
    auto split = [&](const float* in, float* rows) {
        if (outer_ == 3)
            deinterleaveRows<3>(in, rows, rows + n, rows + 2 * n, nullptr, nullptr, n);
        else
            deinterleaveRows<5>(in, rows, rows + n, rows + 2 * n, rows + 3 * n, rows + 4 * n, n);
    };
    split(inRe, scratchRe_.data());
    split(inIm, scratchIm_.data());
}

namespace {

// The kernels take every array as a separate restrict parameter so the compiler sees that the
// rows never overlap and vectorises along p.

template <bool Inverse>
MIRRAFEX_KERNEL void combine3Kernel(float* __restrict r0, float* __restrict i0, float* __restrict r1,
    float* __restrict i1, float* __restrict r2, float* __restrict i2, const float* __restrict w1r,
    const float* __restrict w1i, const float* __restrict w2r, const float* __restrict w2i, size_t count)
{
    // Flipping the sine's sign turns the forward butterfly into the inverse one.
    const float s = Inverse ? -kSin2Pi3 : kSin2Pi3;
    for (size_t p = 0; p < count; ++p) {
        float v1r = r1[p], v1i = i1[p], v2r = r2[p], v2i = i2[p];
        rotate<Inverse>(v1r, v1i, w1r[p], w1i[p]);
        rotate<Inverse>(v2r, v2i, w2r[p], w2i[p]);
        const float tr = v1r + v2r, ti = v1i + v2i;
        const float dr = v1r - v2r, di = v1i - v2i;
        const float v0r = r0[p], v0i = i0[p];
        // Outputs 1 and 2 share v0 + cos(2π/3)(v1 + v2) and differ only in the sign of the sine
        // term.
        const float mr = v0r + kCos2Pi3 * tr, mi = v0i + kCos2Pi3 * ti;
        r0[p] = v0r + tr;
        i0[p] = v0i + ti;
        // -i s d for the forward kernel, +i s d for the inverse (s carries the sign).
        r1[p] = mr + s * di;
        i1[p] = mi - s * dr;
        r2[p] = mr - s * di;
        i2[p] = mi + s * dr;
    }
}

template <bool Inverse>
MIRRAFEX_KERNEL void combine5Kernel(float* __restrict r0, float* __restrict i0, float* __restrict r1,
    float* __restrict i1, float* __restrict r2, float* __restrict i2, float* __restrict r3, float* __restrict i3,
    float* __restrict r4, float* __restrict i4, const float* __restrict twr, const float* __restrict twi, size_t count)
{
    // The inverse again flips both sine constants.
    const float s1 = Inverse ? -kSin2Pi5 : kSin2Pi5;
    const float s2 = Inverse ? -kSin4Pi5 : kSin4Pi5;
    const size_t n = count;
    for (size_t p = 0; p < count; ++p) {
        float v1r = r1[p], v1i = i1[p], v2r = r2[p], v2i = i2[p];
        float v3r = r3[p], v3i = i3[p], v4r = r4[p], v4i = i4[p];
        rotate<Inverse>(v1r, v1i, twr[p], twi[p]);
        // Twiddle rows for q = 2, 3, 4 start at offsets n, 2n and 3n in the table.
        rotate<Inverse>(v2r, v2i, twr[p + n], twi[p + n]);
        rotate<Inverse>(v3r, v3i, twr[p + 2 * n], twi[p + 2 * n]);
        rotate<Inverse>(v4r, v4i, twr[p + 3 * n], twi[p + 3 * n]);
        // Inputs pair symmetrically, 1 with 4 and 2 with 3. Their sums feed the cosine terms and
        // their differences the sine terms.
        const float t1r = v1r + v4r, t1i = v1i + v4i, d1r = v1r - v4r, d1i = v1i - v4i;
        const float t2r = v2r + v3r, t2i = v2i + v3i, d2r = v2r - v3r, d2i = v2i - v3i;
        const float v0r = r0[p], v0i = i0[p];
        // Outputs 1 and 4 share the real-part mix a, and outputs 2 and 3 share b.
        const float ar = v0r + kCos2Pi5 * t1r + kCos4Pi5 * t2r, ai = v0i + kCos2Pi5 * t1i + kCos4Pi5 * t2i;
        const float br = v0r + kCos4Pi5 * t1r + kCos2Pi5 * t2r, bi = v0i + kCos4Pi5 * t1i + kCos2Pi5 * t2i;
        // Sine parts, multiplied by -i for outputs 1 and 2 and by +i for 4 and 3.
        const float er = s1 * d1r + s2 * d2r, ei = s1 * d1i + s2 * d2i;
        const float fr = s2 * d1r - s1 * d2r, fi = s2 * d1i - s1 * d2i;
        r0[p] = v0r + t1r + t2r;
        i0[p] = v0i + t1i + t2i;
        // Adding ei and subtracting er multiplies e by -i. Outputs 4 and 3 take the opposite
        // signs.
        r1[p] = ar + ei;
        i1[p] = ai - er;
        r4[p] = ar - ei;
        i4[p] = ai + er;
        r2[p] = br + fi;
        i2[p] = bi - fr;
        r3[p] = br - fi;
        i3[p] = bi + fr;
    }
}

} // namespace

// Twiddles the sub-transforms, then takes the 3-point DFT across them for every p.
template <bool Inverse> MIRRAFEX_KERNEL void MixedRadixFft::combine3(float* re, float* im) const
{
    // The twiddle rows for q = 1 and q = 2 sit at offsets 0 and n.
    const size_t n = inner_;
    const float* wr = stageTwiddleRe_.data();
    const float* wi = stageTwiddleIm_.data();
    combine3Kernel<Inverse>(re, im, re + n, im + n, re + 2 * n, im + 2 * n, wr, wi, wr + n, wi + n, n);
}

template <bool Inverse> MIRRAFEX_KERNEL void MixedRadixFft::combine5(float* re, float* im) const
{
    const size_t n = inner_;
    combine5Kernel<Inverse>(re, im, re + n, im + n, re + 2 * n, im + 2 * n, re + 3 * n, im + 3 * n, re + 4 * n,
        im + 4 * n, stageTwiddleRe_.data(), stageTwiddleIm_.data(), n);
}

void MixedRadixFft::forward(const float* inRe, const float* inIm, float* outRe, float* outIm)
{
    transform<false>(inRe, inIm, outRe, outIm);
}

void MixedRadixFft::inverse(const float* inRe, const float* inIm, float* outRe, float* outIm)
{
    transform<true>(inRe, inIm, outRe, outIm);
}

template <bool Inverse> void MixedRadixFft::transform(const float* inRe, const float* inIm, float* outRe, float* outIm)
{
    // With Q = 1 the whole size is a power of two, so neither scratch nor combining is needed.
    if (outer_ == 1) {
        if (Inverse)
            radix4_.inverse(inRe, inIm, outRe, outIm);
        else
            radix4_.forward(inRe, inIm, outRe, outIm);
        return;
    }
    // The input is copied into scratch here, and the sub-transforms then write the output from
    // scratch.
    runLoops(wide_, [&]() MIRRAFEX_LOOPS { deinterleave(inRe, inIm); });
    transformSubsequences<Inverse>(scratchRe_.data(), scratchIm_.data(), outRe, outIm);
}

void MixedRadixFft::forwardFromSubsequences(const float* inRe, const float* inIm, float* outRe, float* outIm)
{
    transformSubsequences<false>(inRe, inIm, outRe, outIm);
}

template <bool Inverse>
void MixedRadixFft::transformSubsequences(const float* re, const float* im, float* outRe, float* outIm)
{
    // Each sub-sequence's spectrum lands in the output slot q·P where its input lay.
    for (size_t q = 0; q < outer_; ++q) {
        const size_t at = q * inner_;
        if (Inverse)
            radix4_.inverse(re + at, im + at, outRe + at, outIm + at);
        else
            radix4_.forward(re + at, im + at, outRe + at, outIm + at);
    }
    // Only reached with Q = 1 through forwardFromSubsequences(), where the single sub-transform is
    // the whole result.
    if (outer_ == 1)
        return;
    // Combines in place in the output, so each butterfly reads and writes the same index p of
    // every row.
    runLoops(wide_, [&]() MIRRAFEX_LOOPS {
        if (outer_ == 3)
            combine3<Inverse>(outRe, outIm);
        else
            combine5<Inverse>(outRe, outIm);
    });
}

} // namespace mirrafex
