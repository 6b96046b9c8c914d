#include "dsp/pitch/RegionMover.hpp"

#include "dsp/pitch/PartialMap.hpp"

#include <algorithm>
#include <cmath>

namespace mirrafex {

namespace {

using Complex = std::complex<float>;

// Plain products: std::complex's operator* takes a slow path for infinities that is never needed.
inline Complex mul(Complex a, Complex b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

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
    // Output bin i + whole reads source bins i and i + 1 with weights (1 - fraction) and fraction,
    // for i from first - 1 to last.
    const float ceiling = std::ceil(region.shift);
    const long whole = static_cast<long>(ceiling);
    const float fraction = ceiling - region.shift;
    const Complex near = region.turn * (1.0f - fraction);
    const Complex far = region.turn * fraction;
    const long begin = first - 1 + whole, end = last + 1 + whole; // output bins, end exclusive
    const Complex* from = line - whole; // from[j] is the source bin that output bin j starts from
    auto moved = [&](long j) { return mul(near, from[j]) + mul(far, from[j + 1]); };
    for (long j = std::max(begin, 0L); j < std::min(end, bins); ++j)
        output[j] += moved(j);
    for (long j = std::max(begin, -bins); j < std::min(end, 0L); ++j)
        output[-1 - j] += std::conj(moved(j));
}

} // namespace mirrafex
