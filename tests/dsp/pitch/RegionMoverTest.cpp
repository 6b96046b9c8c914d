// Moving regions must give exactly the bits of the plain formula: output bin i + ceil(shift) of a
// region gains turn (1 - f) s(i) + turn f s(i + 1), f = ceil(shift) - shift, for the region's
// source bins s with a zero on either side, in plain single-precision products; bins moved below
// 0 Hz fold back conjugated. Regions of every short length, whole and fractional shifts, and
// zeros of either sign in the turns and the input, where a vectorised move could differ from it.
#include "dsp/pitch/RegionMover.hpp"
#include "dsp/pitch/PartialMap.hpp"
#include "dsp/pitch/WindowLobe.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <vector>

namespace mirrafex {
namespace {

using Complex = std::complex<float>;

bool sameBits(Complex a, Complex b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// a * x + b * y, each product in the schoolbook form.
Complex blend(Complex a, Complex x, Complex b, Complex y)
{
    const float re = (a.real() * x.real() - a.imag() * x.imag()) + (b.real() * y.real() - b.imag() * y.imag());
    const float im = (a.real() * x.imag() + a.imag() * x.real()) + (b.real() * y.imag() + b.imag() * y.real());
    return {re, im};
}

std::vector<Complex> movedByFormula(const std::vector<PartialRegion>& regions, const std::vector<Complex>& input)
{
    const long bins = static_cast<long>(input.size());
    std::vector<Complex> output(input.size());
    for (size_t r = 0; r < regions.size(); ++r) {
        const long first = regions[r].firstBin;
        const long last = (r + 1 < regions.size() ? static_cast<long>(regions[r + 1].firstBin) : bins) - 1;
        auto source = [&](long i) { return i >= first && i <= last ? input[static_cast<size_t>(i)] : Complex {}; };
        const float ceiling = std::ceil(regions[r].shift);
        const long whole = static_cast<long>(ceiling);
        const float f = ceiling - regions[r].shift;
        const Complex turn = regions[r].turn;
        const Complex near {turn.real() * (1.0f - f), turn.imag() * (1.0f - f)};
        const Complex far {turn.real() * f, turn.imag() * f};
        for (long i = first - 1; i <= last; ++i) {
            if (i + whole >= 0 && i + whole < bins)
                output[static_cast<size_t>(i + whole)] += blend(near, source(i), far, source(i + 1));
        }
        for (long i = first - 1; i <= last; ++i) {
            if (i + whole < 0 && i + whole >= -bins)
                output[static_cast<size_t>(-1 - (i + whole))] += std::conj(blend(near, source(i), far, source(i + 1)));
        }
    }
    return output;
}

TEST(RegionMover, MovesRegionsAsThePlainFormulaBitForBit)
{
    constexpr size_t kBins = 96;
    std::vector<float> window(192);
    for (size_t n = 0; n < window.size(); ++n)
        window[n] = 0.5f - 0.5f * std::cos(6.2831853f * static_cast<float>(n) / 192.0f);
    WindowLobe lobe;
    lobe.setup(window, 96, 192);
    RegionMover mover;
    mover.setup(kBins);

    uint32_t state = 2463534242u;
    auto unit = [&]() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) * 0x1.0p-24f; // [0, 1)
    };
    const float zeros[] = {0.0f, -0.0f};
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<Complex> input(kBins);
        for (size_t b = 0; b < kBins; ++b) {
            const bool zeroed = unit() < 0.2f;
            input[b] = zeroed ? Complex {zeros[b % 2], zeros[(b / 2) % 2]} : Complex {2 * unit() - 1, 2 * unit() - 1};
        }
        std::vector<PartialRegion> regions;
        for (uint32_t first = 0; first < kBins; first += 1 + static_cast<uint32_t>(trial + regions.size()) % 9) {
            PartialRegion region;
            region.firstBin = first;
            region.peakBin = first;
            const int kind = static_cast<int>(regions.size() + static_cast<size_t>(trial)) % 4;
            // Whole shifts (a far weight of zero), fractional ones either way, and some far enough
            // to leave the spectrum at either end.
            region.shift = kind == 0 ? std::round(8 * unit() - 4) : (kind == 3 ? 60 * unit() - 30 : 8 * unit() - 4);
            const float angle = 6.2831853f * unit();
            region.turn = kind == 1 ? Complex {zeros[trial % 2], -1.0f}
                                    : Complex {std::cos(angle), std::sin(angle)} * (0.5f + unit());
            regions.push_back(region);
        }
        std::vector<Complex> output(kBins);
        mover.move(regions.data(), regions.size(), lobe, input.data(), output.data());
        const std::vector<Complex> expected = movedByFormula(regions, input);
        size_t wrong = 0;
        for (size_t b = 0; b < kBins; ++b) {
            if (!sameBits(output[b], expected[b]) && ++wrong <= 3)
                ADD_FAILURE() << "trial " << trial << " bin " << b << ": " << output[b] << " vs " << expected[b];
        }
        EXPECT_EQ(wrong, 0u);
    }
}

} // namespace
} // namespace mirrafex
