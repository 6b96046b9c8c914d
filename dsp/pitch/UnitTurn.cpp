#include "dsp/pitch/UnitTurn.hpp"

#include "dsp/common/WideKernels.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace mirrafex {

namespace {

// Phases up to this size take the fast path (up to five quarter turns are taken off).
constexpr double kFastRange = 8.0;
constexpr double kTwoOverPi = 0.63661977236758134308;
// pi/2 in two parts; the first has few enough bits that a small multiple of it is exact.
constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;
// Adding and taking off 1.5 * 2^52 rounds a double below 2^51 in magnitude to an integer, halves
// to even.
constexpr double kRoundingShift = 6755399441055744.0;
// Bound on the distance between the series' value and the library's: the series is within about
// two units of the last double place (2.2e-16 near 1), the library within one.
constexpr double kMargin = 8.8817841970012523e-16; // 2^-50
// Turns computed together, on the stack.
constexpr size_t kChunk = 64;

MIRRAFEX_KERNEL double roundedSmall(double x)
{
    return (x + kRoundingShift) - kRoundingShift;
}

// Taylor series of sin and cos on [-pi/4, pi/4] in w = r^2, up to r^17 and r^18, highest term
// first; the first terms left out are below 1e-19.
constexpr double kSinTerms[] = {1.0 / 355687428096000.0, -1.0 / 1307674368000.0, 1.0 / 6227020800.0, -1.0 / 39916800.0,
    1.0 / 362880.0, -1.0 / 5040.0, 1.0 / 120.0, -1.0 / 6.0};
constexpr double kCosTerms[] = {-1.0 / 6402373705728000.0, 1.0 / 20922789888000.0, -1.0 / 87178291200.0,
    1.0 / 479001600.0, -1.0 / 3628800.0, 1.0 / 40320.0, -1.0 / 720.0, 1.0 / 24.0, -0.5};

template <size_t N> MIRRAFEX_KERNEL double polynomial(const double (&terms)[N], double w)
{
    double p = terms[0];
    for (size_t i = 1; i < N; ++i)
        p = p * w + terms[i];
    return p;
}

MIRRAFEX_KERNEL double sinSeries(double r, double w)
{
    return r + r * w * polynomial(kSinTerms, w);
}

MIRRAFEX_KERNEL double cosSeries(double w)
{
    return 1.0 + w * polynomial(kCosTerms, w);
}

// Branch-free choices on the bits, so that the loops below vectorise: a when the condition holds,
// else b; and x with its sign flipped when the condition holds.
MIRRAFEX_KERNEL uint64_t bitsOf(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

MIRRAFEX_KERNEL double fromBits(uint64_t bits)
{
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

MIRRAFEX_KERNEL double choose(bool condition, double a, double b)
{
    const uint64_t mask = uint64_t(0) - static_cast<uint64_t>(condition);
    return fromBits((bitsOf(a) & mask) | (bitsOf(b) & ~mask));
}

MIRRAFEX_KERNEL double negatedIf(bool condition, double x)
{
    return fromBits(bitsOf(x) ^ (static_cast<uint64_t>(condition) << 63));
}

// The series' cos and sin of each phase (phases outside the fast range give those of 0).
MIRRAFEX_KERNEL void seriesTurns(
    const double* __restrict phases, double* __restrict cosines, double* __restrict sines, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const double x = choose(std::fabs(phases[i]) <= kFastRange, phases[i], 0.0);
        const double quarters = roundedSmall(x * kTwoOverPi);
        const double r = (x - quarters * kHalfPiHigh) - quarters * kHalfPiLow;
        const double w = r * r;
        const double s = sinSeries(r, w);
        const double c = cosSeries(w);
        // A quarter turn swaps the two and flips signs. m is the number of quarter turns modulo
        // 4, as -2 .. 2 (both ends meaning half a turn).
        const bool odd = quarters * 0.5 != roundedSmall(quarters * 0.5);
        const double m = quarters - 4.0 * roundedSmall(quarters * 0.25);
        cosines[i] = negatedIf((m > 0.5) | (m < -1.5), choose(odd, s, c));
        sines[i] = negatedIf((m < -0.5) | (m > 1.5), choose(odd, c, s));
    }
}

// The turns in floats, and whether everything within the margin of each part rounds to the same.
MIRRAFEX_KERNEL void roundTurns(const double* __restrict cosines, const double* __restrict sines,
    float* __restrict turns, unsigned char* __restrict sure, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const float re = static_cast<float>(cosines[i]);
        const float im = static_cast<float>(sines[i]);
        turns[2 * i] = re;
        turns[2 * i + 1] = im;
        const bool reSure
            = (static_cast<float>(cosines[i] - kMargin) == re) & (static_cast<float>(cosines[i] + kMargin) == re);
        const bool imSure
            = (static_cast<float>(sines[i] - kMargin) == im) & (static_cast<float>(sines[i] + kMargin) == im);
        sure[i] = static_cast<unsigned char>(reSure & imSure);
    }
}

} // namespace

void unitTurns(const double* phases, std::complex<float>* turns, size_t count, bool wide)
{
    double cosines[kChunk], sines[kChunk];
    unsigned char sure[kChunk];
    for (size_t first = 0; first < count; first += kChunk) {
        const size_t n = std::min(kChunk, count - first);
        const double* x = phases + first;
        float* out = reinterpret_cast<float*>(turns + first);
        runLoops(wide, [&]() MIRRAFEX_LOOPS {
            seriesTurns(x, cosines, sines, n);
            roundTurns(cosines, sines, out, sure, n);
        });
        for (size_t i = 0; i < n; ++i) {
            if (!sure[i] || !(std::fabs(x[i]) <= kFastRange))
                turns[first + i] = {static_cast<float>(std::cos(x[i])), static_cast<float>(std::sin(x[i]))};
        }
    }
}

} // namespace mirrafex
