#include "pitch/OffsetBinFft.hpp"

#include "common/DspMath.hpp"

#include <algorithm>
#include <cmath>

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
}

// Even and odd samples become the real and imaginary parts of a half-size complex sequence,
// turned by e^(-2 pi i m / N) so the half-size FFT lands on the offset bins; the pairs (k, M-1-k)
// of its output then separate into the two real sequences' spectra.
void OffsetBinFft::forward(const float* time, std::complex<float>* spectrum)
{
    const size_t half = size_ / 2;
    float* __restrict zRe = workA_.data();
    float* __restrict zIm = workA_.data() + half;
    const float* __restrict pr = preTwiddleRe_.data();
    const float* __restrict pi = preTwiddleIm_.data();
    for (size_t m = 0; m < half; ++m) {
        const float x0 = time[2 * m], x1 = time[2 * m + 1];
        zRe[m] = x0 * pr[m] - x1 * pi[m];
        zIm[m] = x0 * pi[m] + x1 * pr[m];
    }
    float* bRe = workB_.data();
    float* bIm = workB_.data() + half;
    complexFft_.forward(zRe, zIm, bRe, bIm);

    float* __restrict out = reinterpret_cast<float*>(spectrum);
    for (size_t k = 0; k <= half / 2; ++k) {
        const size_t j = half - 1 - k;
        const float ar = 0.5f * (bRe[k] + bRe[j]), ai = 0.5f * (bIm[k] - bIm[j]);
        const float dr = 0.5f * (bRe[k] - bRe[j]), di = 0.5f * (bIm[k] + bIm[j]);
        const float tr = postTwiddleRe_[k], ti = postTwiddleIm_[k];
        const float er = tr * dr - ti * di, ei = tr * di + ti * dr;
        out[2 * k] = ar + er;
        out[2 * k + 1] = ai + ei;
        out[2 * j] = ar - er;
        out[2 * j + 1] = ei - ai;
    }
}

// Rebuilds twice the half-size spectrum from the bin pairs, transforms it back and undoes the
// pre-twiddle; even and odd samples come out as real and imaginary parts.
void OffsetBinFft::inverse(const std::complex<float>* spectrum, float* time)
{
    const size_t half = size_ / 2;
    const float* __restrict in = reinterpret_cast<const float*>(spectrum);
    float* __restrict zRe = workA_.data();
    float* __restrict zIm = workA_.data() + half;
    for (size_t k = 0; k <= half / 2; ++k) {
        const size_t j = half - 1 - k;
        const float kr = in[2 * k], ki = in[2 * k + 1], jr = in[2 * j], ji = in[2 * j + 1];
        const float sr = kr + jr, si = ki - ji;
        const float dr = kr - jr, di = ki + ji;
        const float tr = postTwiddleRe_[k], ti = postTwiddleIm_[k];
        const float er = tr * dr + ti * di, ei = tr * di - ti * dr;
        zRe[k] = sr + er;
        zIm[k] = si + ei;
        zRe[j] = sr - er;
        zIm[j] = ei - si;
    }
    float* bRe = workB_.data();
    float* bIm = workB_.data() + half;
    complexFft_.inverse(zRe, zIm, bRe, bIm);

    const float* __restrict pr = preTwiddleRe_.data();
    const float* __restrict pi = preTwiddleIm_.data();
    for (size_t m = 0; m < half; ++m) {
        time[2 * m] = bRe[m] * pr[m] + bIm[m] * pi[m];
        time[2 * m + 1] = bIm[m] * pr[m] - bRe[m] * pi[m];
    }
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
