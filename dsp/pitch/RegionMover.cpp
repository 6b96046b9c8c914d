#include "dsp/pitch/RegionMover.hpp"

#include "dsp/pitch/PartialMap.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mirrafex {

namespace {

using Complex = std::complex<float>;

// Plain products: std::complex's operator* takes a slow path for infinities that is never needed.
inline Complex mul(Complex a, Complex b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// ceil(x) as far as the move uses it (its integer and x's distance below it; a zero's sign does
// not matter), without the library's rounding sequence: truncation, raised by one where it fell.
inline float ceiling(float x)
{
    constexpr float kExactLimit = 4194304.0f; // 2^22: every float beyond is an integer
    if (!(std::fabs(x) < kExactLimit))
        return std::ceil(x);
    const float truncated = static_cast<float>(static_cast<long>(x));
    return truncated < x ? truncated + 1.0f : truncated;
}

// to[k] += near * s(k - 1) + far * s(k) for k = 0 .. n, where s(k) is from[k] for k < n and a zero
// outside, each product and sum as mul() and operator+ give it: the zeros take part in the
// products as they stand. Two bins to a vector where the compiler has them.
void addMovedScalar(Complex near, Complex far, const Complex* from, Complex* to, long n)
{
    to[0] += mul(near, Complex {}) + mul(far, from[0]);
    for (long k = 1; k < n; ++k)
        to[k] += mul(near, from[k - 1]) + mul(far, from[k]);
    to[n] += mul(near, from[n - 1]) + mul(far, Complex {});
}

#if defined(__GNUC__) || defined(__clang__)
typedef float Float4 __attribute__((vector_size(16)));

inline Float4 loadPair(const Complex* p)
{
    Float4 v;
    std::memcpy(&v, reinterpret_cast<const float*>(p), sizeof v);
    return v;
}

inline void storePair(Complex* p, Float4 v)
{
    std::memcpy(reinterpret_cast<float*>(p), &v, sizeof v);
}

// Lanes a b of the first vector and c d of the second, picked by index (0-3 the first, 4-7 the
// second).
template <int A, int B, int C, int D> inline Float4 pick(Float4 x, Float4 y)
{
#if defined(__clang__)
    return __builtin_shufflevector(x, y, A, B, C, D);
#else
    typedef int Int4 __attribute__((vector_size(16)));
    return __builtin_shuffle(x, y, Int4 {A, B, C, D});
#endif
}

void addMoved(Complex near, Complex far, const Complex* from, Complex* to, long n)
{
    if (n < 2) {
        addMovedScalar(near, far, from, to, n);
        return;
    }
    // (a + ib)(c + id) = (ac - bd) + i(ad + bc): the real part's subtraction is the addition of
    // the negated product, and -b times d is exactly -(bd).
    const Float4 nearRe = {near.real(), near.real(), near.real(), near.real()};
    const Float4 nearIm = {-near.imag(), near.imag(), -near.imag(), near.imag()};
    const Float4 farRe = {far.real(), far.real(), far.real(), far.real()};
    const Float4 farIm = {-far.imag(), far.imag(), -far.imag(), far.imag()};
    const Float4 zero = {};
    // Bins k and k + 1 from s(k - 1) s(k) and s(k) s(k + 1).
    auto addPair = [&](long k, Float4 below, Float4 at) {
        const Float4 sum = (nearRe * below + nearIm * pick<1, 0, 3, 2>(below, below))
            + (farRe * at + farIm * pick<1, 0, 3, 2>(at, at));
        storePair(to + k, loadPair(to + k) + sum);
    };
    const Float4 first = loadPair(from);
    addPair(0, pick<0, 1, 4, 5>(zero, first), first);
    long k = 2;
    for (; k + 1 < n; k += 2)
        addPair(k, loadPair(from + k - 1), loadPair(from + k));
    if (k == n - 1) {
        const Float4 below = loadPair(from + k - 1);
        addPair(k, below, pick<2, 3, 4, 5>(below, zero));
    } else {
        to[n] += mul(near, from[n - 1]) + mul(far, Complex {});
    }
}
#else
void addMoved(Complex near, Complex far, const Complex* from, Complex* to, long n)
{
    addMovedScalar(near, far, from, to, n);
}
#endif

} // namespace

void RegionMover::setup(size_t binCount)
{
    binCount_ = binCount;
    work_.assign(binCount, {});
    line_.assign(binCount + 2, {});
}

void RegionMover::move(
    const PartialRegion* regions, size_t count, const WindowLobe& lobe, const Complex* input, Complex* output)
{
    regions_ = regions;
    count_ = count;
    lobe_ = &lobe;
    // Without steady peaks there are no lobes to take apart, and the regions move straight from
    // the input.
    const bool anySteady = std::any_of(regions, regions + count, [](const PartialRegion& p) { return p.steady; });
    spillInput_ = input;
    if (anySteady)
        takeLobesApart(input);
    const Complex* source = anySteady ? work_.data() : input;
    std::fill(output, output + binCount_, Complex {});
    for (size_t r = 0; r < count_; ++r)
        moveRegion(r, source, output);
}

namespace {

// The bins of a steady peak's lobe that lie in the regions beside it, modelled from the peak's own
// bin; subtracted from those regions in takeLobesApart and moved with the peak in moveRegion.
struct LobeSpill {
    long first = 0;
    long last = -1;
    Complex amplitude;
};

LobeSpill spillOf(const PartialRegion& region, const WindowLobe& lobe, const Complex* input, long bins)
{
    if (!region.steady)
        return {};
    const float width = lobe.halfWidth();
    const Complex amplitude = input[region.peakBin] / lobe.shape(static_cast<float>(region.peakBin) - region.sourceBin);
    return {std::max(0L, static_cast<long>(std::ceil(region.sourceBin - width))),
        std::min(bins - 1, static_cast<long>(std::floor(region.sourceBin + width))), amplitude};
}

} // namespace

void RegionMover::takeLobesApart(const Complex* input)
{
    std::copy(input, input + binCount_, work_.begin());
    const long bins = static_cast<long>(binCount_);
    for (size_t r = 0; r < count_; ++r) {
        if (!regions_[r].steady)
            continue;
        const LobeSpill spill = spillOf(regions_[r], *lobe_, input, bins);
        const long first = regions_[r].firstBin;
        const long last = (r + 1 < count_ ? static_cast<long>(regions_[r + 1].firstBin) : bins) - 1;
        for (long b = spill.first; b <= spill.last; ++b) {
            if (b < first || b > last)
                work_[static_cast<size_t>(b)]
                    -= spill.amplitude * lobe_->shape(static_cast<float>(b) - regions_[r].sourceBin);
        }
    }
}

// Moves the region by its shift, read between bins by linear interpolation, which in time is the
// frequency shift to first order with a gentle taper, and turns it. Content moved below 0 Hz folds
// back conjugated, as the negative frequencies of a real signal would; content above the top bin
// is dropped.
void RegionMover::moveRegion(size_t r, const Complex* input, Complex* output)
{
    const PartialRegion& region = regions_[r];
    const long bins = static_cast<long>(binCount_);
    const long own = region.firstBin;
    const long ownLast = (r + 1 < count_ ? static_cast<long>(regions_[r + 1].firstBin) : bins) - 1;
    // Output bin i + whole reads source bins i and i + 1 with weights (1 - fraction) and fraction.
    const float shiftCeiling = ceiling(region.shift);
    const long whole = static_cast<long>(shiftCeiling);
    const float fraction = shiftCeiling - region.shift;
    const Complex near = region.turn * (1.0f - fraction);
    const Complex far = region.turn * fraction;
    // Most regions have no spill and land whole within the spectrum: they are read straight from
    // the input, the zeros on either side written into the first and last products as they stand.
    if (!region.steady && own - 1 + whole >= 0 && ownLast + 1 + whole <= bins)
        addMoved(near, far, input + own, output + own - 1 + whole, ownLast + 1 - own);
    else
        moveThroughLine(region, ownLast, whole, near, far, input, output);
}

// The general move: the region's bins, with its lobe's spill, copied into the line between two
// zeros, and bins that leave the spectrum folded back or dropped.
void RegionMover::moveThroughLine(const PartialRegion& region, long ownLast, long whole, Complex near, Complex far,
    const Complex* input, Complex* output)
{
    const long bins = static_cast<long>(binCount_);
    const long own = region.firstBin;
    const LobeSpill spill = spillOf(region, *lobe_, spillInput_, bins);
    const long first = spill.last >= spill.first ? std::min(own, spill.first) : own;
    const long last = std::max(ownLast, spill.last);
    // The source bins first .. last with a zero on either side: the region's own bins, and where
    // its lobe spills beyond them, the modelled lobe.
    Complex* line = line_.data() + 1 - first;
    line[first - 1] = line[last + 1] = Complex {};
    auto lobeAt = [&](long b) { return spill.amplitude * lobe_->shape(static_cast<float>(b) - region.sourceBin); };
    for (long b = first; b < own; ++b)
        line[b] = lobeAt(b);
    std::copy(input + own, input + ownLast + 1, line + own);
    for (long b = ownLast + 1; b <= last; ++b)
        line[b] = lobeAt(b);
    // Source bins i from first - 1 to last.
    const long begin = first - 1 + whole, end = last + 1 + whole; // output bins, end exclusive
    const Complex* from = line - whole; // from[j] is the source bin that output bin j starts from
    auto moved = [&](long j) { return mul(near, from[j]) + mul(far, from[j + 1]); };
    for (long j = std::max(begin, 0L); j < std::min(end, bins); ++j)
        output[j] += moved(j);
    for (long j = std::max(begin, -bins); j < std::min(end, 0L); ++j)
        output[-1 - j] += std::conj(moved(j));
}

} // namespace mirrafex
