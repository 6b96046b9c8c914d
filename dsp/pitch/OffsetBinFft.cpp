#include "dsp/pitch/OffsetBinFft.hpp"

#include "dsp/common/DspMath.hpp"
#include "dsp/common/WideKernels.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace mirrafex {

void OffsetBinFft::resize(size_t size)
{
    size_ = size;
    const size_t half = size / 2;
    complexFft_.resize(half);
    preTwiddleRe_.assign(half, 0.0f);
    preTwiddleIm_.assign(half, 0.0f);
    for (size_t m = 0; m < half; ++m) {
        const double angle = -kTwoPi * static_cast<double>(m) / static_cast<double>(size);
        preTwiddleRe_[m] = static_cast<float>(std::cos(angle));
        preTwiddleIm_[m] = static_cast<float>(std::sin(angle));
    }
    // The same values in the order of the complex FFT's decimated sub-sequences (sample Q p + q at q P + p).
    const size_t inner = complexFft_.inner(), outer = complexFft_.outer();
    subsequenceTwiddleRe_.assign(half, 0.0f);
    subsequenceTwiddleIm_.assign(half, 0.0f);
    for (size_t q = 0; q < outer; ++q) {
        for (size_t p = 0; p < inner; ++p) {
            subsequenceTwiddleRe_[q * inner + p] = preTwiddleRe_[outer * p + q];
            subsequenceTwiddleIm_[q * inner + p] = preTwiddleIm_[outer * p + q];
        }
    }
    const size_t postCount = size / 4 + 1;
    postTwiddleRe_.assign(postCount, 0.0f);
    postTwiddleIm_.assign(postCount, 0.0f);
    for (size_t k = 0; k < postCount; ++k) {
        const double angle = -kTwoPi * (static_cast<double>(k) + 0.5) / static_cast<double>(size);
        // -i (cos a + i sin a) = sin a - i cos a
        postTwiddleRe_[k] = static_cast<float>(std::sin(angle));
        postTwiddleIm_[k] = static_cast<float>(-std::cos(angle));
    }
    workA_.assign(size, 0.0f);
    workB_.assign(size, 0.0f);
    wide_ = processorHasWideKernels();
}

void OffsetBinFft::useWideKernels(bool enabled)
{
    wide_ = enabled && processorHasWideKernels();
    complexFft_.useWideKernels(enabled);
}

namespace {

// The kernels take every array as a separate restrict parameter so the compiler sees that the
// pieces never overlap and vectorises them.

// Bin pairs (k, M-1-k) of the half-size spectrum Z give the offset-bin spectrum X:
// A = (Z[k] + conj Z[j])/2, D = (Z[k] - conj Z[j])/2, X[k] = A + T D, X[j] = conj(A - T D).
// Each half of X is produced by its own ascending loop (the partner is read downwards through a
// pointer to its last element), so both loops store in order and vectorise.
MIRRAFEX_KERNEL void lowerBinsFromPairs(const float* __restrict zRe, const float* __restrict zIm,
    const float* __restrict partnerRe, const float* __restrict partnerIm, const float* __restrict tRe,
    const float* __restrict tIm, float* __restrict out, std::ptrdiff_t count)
{
    for (std::ptrdiff_t k = 0; k < count; ++k) {
        const float zkr = zRe[k], zki = zIm[k], zjr = partnerRe[-k], zji = partnerIm[-k];
        const float ar = 0.5f * (zkr + zjr), ai = 0.5f * (zki - zji);
        const float dr = 0.5f * (zkr - zjr), di = 0.5f * (zki + zji);
        out[2 * k] = ar + (tRe[k] * dr - tIm[k] * di);
        out[2 * k + 1] = ai + (tRe[k] * di + tIm[k] * dr);
    }
}

// Bins j = first + i of X from the pairs with k = M-1-j, read downwards from `partner` (Z[k] at
// partner[-i]) and `t` (T[k] at t[-i]).
MIRRAFEX_KERNEL void upperBinsFromPairs(const float* __restrict zRe, const float* __restrict zIm,
    const float* __restrict partnerRe, const float* __restrict partnerIm, const float* __restrict tRe,
    const float* __restrict tIm, float* __restrict out, std::ptrdiff_t count)
{
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const float zkr = partnerRe[-i], zki = partnerIm[-i], zjr = zRe[i], zji = zIm[i];
        const float ar = 0.5f * (zkr + zjr), ai = 0.5f * (zki - zji);
        const float dr = 0.5f * (zkr - zjr), di = 0.5f * (zki + zji);
        const float tr = tRe[-i], ti = tIm[-i];
        out[2 * i] = ar - (tr * dr - ti * di);
        out[2 * i + 1] = (tr * di + ti * dr) - ai;
    }
}

// The inverse, times two: S = X[k] + conj X[j], E = conj(T) (X[k] - conj X[j]), Z'[k] = S + E and
// Z'[j] = conj(S - E); X in split form, halves again produced by separate ascending loops.
MIRRAFEX_KERNEL void lowerPairsFromBins(const float* __restrict xRe, const float* __restrict xIm,
    const float* __restrict partnerRe, const float* __restrict partnerIm, const float* __restrict tRe,
    const float* __restrict tIm, float* __restrict zRe, float* __restrict zIm, std::ptrdiff_t count)
{
    for (std::ptrdiff_t k = 0; k < count; ++k) {
        const float kr = xRe[k], ki = xIm[k], jr = partnerRe[-k], ji = partnerIm[-k];
        const float sr = kr + jr, si = ki - ji;
        const float dr = kr - jr, di = ki + ji;
        zRe[k] = sr + (tRe[k] * dr + tIm[k] * di);
        zIm[k] = si + (tRe[k] * di - tIm[k] * dr);
    }
}

MIRRAFEX_KERNEL void upperPairsFromBins(const float* __restrict xRe, const float* __restrict xIm,
    const float* __restrict partnerRe, const float* __restrict partnerIm, const float* __restrict tRe,
    const float* __restrict tIm, float* __restrict zRe, float* __restrict zIm, std::ptrdiff_t count)
{
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const float kr = partnerRe[-i], ki = partnerIm[-i], jr = xRe[i], ji = xIm[i];
        const float sr = kr + jr, si = ki - ji;
        const float dr = kr - jr, di = ki + ji;
        const float tr = tRe[-i], ti = tIm[-i];
        zRe[i] = sr - (tr * dr + ti * di);
        zIm[i] = (tr * di - ti * dr) - si;
    }
}

MIRRAFEX_KERNEL void splitComplex(
    const float* __restrict interleaved, float* __restrict re, float* __restrict im, size_t count)
{
    for (size_t k = 0; k < count; ++k) {
        re[k] = interleaved[2 * k];
        im[k] = interleaved[2 * k + 1];
    }
}

// z = (x[2m] + i x[2m+1]) w[m] for the samples m = first + stride p, p < count.
MIRRAFEX_KERNEL void preTwiddle(const float* __restrict time, size_t first, size_t stride, const float* __restrict wRe,
    const float* __restrict wIm, float* __restrict zRe, float* __restrict zIm, size_t count)
{
    for (size_t p = 0; p < count; ++p) {
        const size_t m = first + stride * p;
        const float x0 = time[2 * m], x1 = time[2 * m + 1];
        zRe[p] = x0 * wRe[p] - x1 * wIm[p];
        zIm[p] = x0 * wIm[p] + x1 * wRe[p];
    }
}

MIRRAFEX_KERNEL void postTwiddle(const float* __restrict zRe, const float* __restrict zIm, const float* __restrict wRe,
    const float* __restrict wIm, float* __restrict time, size_t count)
{
    for (size_t m = 0; m < count; ++m) {
        time[2 * m] = zRe[m] * wRe[m] + zIm[m] * wIm[m];
        time[2 * m + 1] = zIm[m] * wRe[m] - zRe[m] * wIm[m];
    }
}

} // namespace

// The pairs (k, M-1-k) of the half-size spectrum give the two halves of the offset-bin spectrum.
MIRRAFEX_KERNEL void OffsetBinFft::separateBins(const float* bRe, const float* bIm, std::complex<float>* spectrum) const
{
    const size_t half = size_ / 2;
    float* out = reinterpret_cast<float*>(spectrum);
    const float* tRe = postTwiddleRe_.data();
    const float* tIm = postTwiddleIm_.data();
    const size_t pairs = half / 2;
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(pairs);
    lowerBinsFromPairs(bRe, bIm, bRe + half - 1, bIm + half - 1, tRe, tIm, out, count);
    const size_t firstUpper = half - pairs;
    upperBinsFromPairs(bRe + firstUpper, bIm + firstUpper, bRe + pairs - 1, bIm + pairs - 1, tRe + pairs - 1,
        tIm + pairs - 1, out + 2 * firstUpper, count);
    // The pair k = M/2 recomputes the middle bins with the roles of k and j exchanged; its results are kept.
    const size_t k = pairs, j = half - 1 - k;
    const float ar = 0.5f * (bRe[k] + bRe[j]), ai = 0.5f * (bIm[k] - bIm[j]);
    const float dr = 0.5f * (bRe[k] - bRe[j]), di = 0.5f * (bIm[k] + bIm[j]);
    const float er = tRe[k] * dr - tIm[k] * di, ei = tRe[k] * di + tIm[k] * dr;
    out[2 * k] = ar + er;
    out[2 * k + 1] = ai + ei;
    out[2 * j] = ar - er;
    out[2 * j + 1] = ei - ai;
}

// The spectrum in split form (x), then twice the half-size spectrum (z) rebuilt from its bin pairs.
MIRRAFEX_KERNEL void OffsetBinFft::combineBins(
    const std::complex<float>* spectrum, float* xRe, float* xIm, float* zRe, float* zIm) const
{
    const size_t half = size_ / 2;
    splitComplex(reinterpret_cast<const float*>(spectrum), xRe, xIm, half);
    const float* tRe = postTwiddleRe_.data();
    const float* tIm = postTwiddleIm_.data();
    const size_t pairs = half / 2;
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(pairs);
    lowerPairsFromBins(xRe, xIm, xRe + half - 1, xIm + half - 1, tRe, tIm, zRe, zIm, count);
    const size_t firstUpper = half - pairs;
    upperPairsFromBins(xRe + firstUpper, xIm + firstUpper, xRe + pairs - 1, xIm + pairs - 1, tRe + pairs - 1,
        tIm + pairs - 1, zRe + firstUpper, zIm + firstUpper, count);
    const size_t k = pairs, j = half - 1 - k;
    const float sr = xRe[k] + xRe[j], si = xIm[k] - xIm[j];
    const float dr = xRe[k] - xRe[j], di = xIm[k] + xIm[j];
    const float er = tRe[k] * dr + tIm[k] * di, ei = tRe[k] * di - tIm[k] * dr;
    zRe[k] = sr + er;
    zIm[k] = si + ei;
    zRe[j] = sr - er;
    zIm[j] = ei - si;
}

// Even and odd samples become the real and imaginary parts of a half-size complex sequence,
// turned by e^(-2 pi i m / N) so the half-size FFT lands on the offset bins; the pairs (k, M-1-k)
// of its output then separate into the two real sequences' spectra. The complex FFT is handed its
// input already split into its Q decimated sub-sequences, which saves it a copy.
void OffsetBinFft::forward(const float* time, std::complex<float>* spectrum)
{
    const size_t half = size_ / 2;
    const size_t inner = complexFft_.inner(), outer = complexFft_.outer();
    float* zRe = workA_.data();
    float* zIm = workA_.data() + half;
    runLoops(wide_, [&]() MIRRAFEX_LOOPS {
        for (size_t q = 0; q < outer; ++q) {
            const size_t at = q * inner;
            preTwiddle(time, q, outer, subsequenceTwiddleRe_.data() + at, subsequenceTwiddleIm_.data() + at, zRe + at,
                zIm + at, inner);
        }
    });
    float* bRe = workB_.data();
    float* bIm = workB_.data() + half;
    complexFft_.forwardFromSubsequences(zRe, zIm, bRe, bIm);
    runLoops(wide_, [&]() MIRRAFEX_LOOPS { separateBins(bRe, bIm, spectrum); });
}

// Rebuilds twice the half-size spectrum from the bin pairs, transforms it back and undoes the
// pre-twiddle; even and odd samples come out as real and imaginary parts.
void OffsetBinFft::inverse(const std::complex<float>* spectrum, float* time)
{
    const size_t half = size_ / 2;
    // The spectrum in split form first (in workB, which the complex FFT overwrites afterwards).
    float* xRe = workB_.data();
    float* xIm = workB_.data() + half;
    float* zRe = workA_.data();
    float* zIm = workA_.data() + half;
    runLoops(wide_, [&]() MIRRAFEX_LOOPS { combineBins(spectrum, xRe, xIm, zRe, zIm); });
    complexFft_.inverse(zRe, zIm, xRe, xIm);
    runLoops(
        wide_, [&]() MIRRAFEX_LOOPS { postTwiddle(xRe, xIm, preTwiddleRe_.data(), preTwiddleIm_.data(), time, half); });
}

size_t fastFftSize(size_t length)
{
    const size_t e = ((length + 1) / 2 + 1) / 2;
    size_t f = 1;
    while (f < std::min<size_t>(e, 16))
        f *= 2;
    while (8 * f < e)
        f *= 2;
    size_t g = (e + f - 1) / f;
    if (g == 7)
        g = 8;
    return 4 * f * g;
}

} // namespace mirrafex
