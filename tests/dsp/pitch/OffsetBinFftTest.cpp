// The transform against direct evaluation of its defining sums in double precision.
#include "dsp/pitch/OffsetBinFft.hpp"
#include "dsp/common/WideKernels.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace mirrafex {
namespace {

using cd = std::complex<double>;
constexpr double kPi = 3.141592653589793;
constexpr double kFloatEpsilon = 5.96e-8; // 2^-24

// e^(sign 2 pi i (2k + 1) n / (2N)) from a table of the 2N roots of unity in double precision,
// indexed with the product reduced exactly in integers.
class OffsetKernel {
public:
    explicit OffsetKernel(size_t size)
        : size_(size)
        , roots_(2 * size)
    {
        for (size_t m = 0; m < 2 * size; ++m) {
            const double angle = kPi * static_cast<double>(m) / static_cast<double>(size);
            roots_[m] = {std::cos(angle), std::sin(angle)};
        }
    }
    cd operator()(size_t k, size_t n, double sign) const
    {
        const uint64_t turns = (static_cast<uint64_t>(2 * k + 1) * n) % (2 * size_);
        const cd root = roots_[turns];
        return sign > 0 ? root : std::conj(root);
    }

private:
    size_t size_;
    std::vector<cd> roots_;
};

cd naiveForwardBin(const std::vector<float>& x, size_t k, const OffsetKernel& kernel)
{
    cd sum = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
        sum += static_cast<double>(x[n]) * kernel(k, n, -1.0);
    return sum;
}

double naiveInverseSample(const std::vector<std::complex<float>>& X, size_t n, const OffsetKernel& kernel)
{
    double sum = 0.0;
    for (size_t k = 0; k < X.size(); ++k)
        sum += 2.0 * (cd(X[k].real(), X[k].imag()) * kernel(k, n, 1.0)).real();
    return sum;
}

// Indices to check against the O(N) direct sums: all of them for small sizes, otherwise both
// ends, the middle (where the bin pairs meet) and a spread in between.
std::vector<size_t> probeIndices(size_t count)
{
    std::vector<size_t> probes;
    if (count <= 256) {
        for (size_t i = 0; i < count; ++i)
            probes.push_back(i);
        return probes;
    }
    for (size_t i : {size_t(0), size_t(1), count / 2 - 1, count / 2, count / 2 + 1, count - 2, count - 1})
        probes.push_back(i);
    for (size_t i = 3; i < count; i += count / 61)
        probes.push_back(i);
    return probes;
}

std::vector<float> randomSignal(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = dist(rng);
    return x;
}

double rms(const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += double(v) * v;
    return std::sqrt(sum / x.size());
}

// Every size the pitch shifter uses (0.12 s frames from 8 kHz to 384 kHz) and small and medium
// sizes whose half has odd part 1, 3 and 5 with odd and even powers of two.
std::vector<size_t> testSizes()
{
    std::vector<size_t> sizes = {4, 8, 12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128, 160, 192, 320, 640, 1280, 2560};
    for (double rate : {8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0,
             192000.0, 352800.0, 384000.0})
        sizes.push_back(fastFftSize(static_cast<size_t>(0.12 * rate)));
    return sizes;
}

// Float rounding grows with the number of passes; the bound allows a few epsilons per stage.
double errorBound(size_t size)
{
    return 4.0 * kFloatEpsilon * std::log2(double(size));
}

// Both loop widths: the baseline and, where the processor has it, the AVX2 one.
TEST(OffsetBinFft, MatchesDirectSumsInBothDirectionsForEverySize)
{
    for (size_t size : testSizes())
        for (bool wide : {false, true}) {
            SCOPED_TRACE(testing::Message() << size << (wide ? " wide" : " baseline"));
            OffsetBinFft fft;
            fft.resize(size);
            fft.useWideKernels(wide);
            const OffsetKernel kernel(size);
            const std::vector<float> x = randomSignal(size, static_cast<unsigned>(size));
            std::vector<std::complex<float>> X(size / 2);
            fft.forward(x.data(), X.data());

            // Each bin of white noise has an expected magnitude of sqrt(N) rms(x).
            const double level = rms(x);
            const double binScale = std::sqrt(double(size)) * level;
            double worstForward = 0.0;
            for (size_t k : probeIndices(size / 2)) {
                const cd expected = naiveForwardBin(x, k, kernel);
                worstForward = std::max(worstForward, std::abs(cd(X[k].real(), X[k].imag()) - expected) / binScale);
            }
            EXPECT_LT(worstForward, errorBound(size));

            std::vector<float> y(size);
            fft.inverse(X.data(), y.data());
            const double sampleScale = double(size) * level;
            double worstInverse = 0.0;
            for (size_t n : probeIndices(size))
                worstInverse = std::max(worstInverse, std::abs(y[n] - naiveInverseSample(X, n, kernel)) / sampleScale);
            EXPECT_LT(worstInverse, errorBound(size));

            // The round trip scales by N.
            double worstRoundTrip = 0.0;
            for (size_t n = 0; n < size; ++n)
                worstRoundTrip = std::max(worstRoundTrip, std::abs(y[n] / double(size) - x[n]) / level);
            EXPECT_LT(worstRoundTrip, 2.0 * errorBound(size));
        }
}

TEST(OffsetBinFft, ImpulseGivesUnitBinsTurnedByItsDelay)
{
    const size_t size = 6144;
    OffsetBinFft fft;
    fft.resize(size);
    const OffsetKernel kernel(size);
    std::vector<std::complex<float>> X(size / 2);
    for (size_t delay : {size_t(0), size_t(1), size_t(777), size - 1}) {
        SCOPED_TRACE(delay);
        std::vector<float> x(size, 0.0f);
        x[delay] = 1.0f;
        fft.forward(x.data(), X.data());
        double worst = 0.0;
        for (size_t k = 0; k < size / 2; ++k)
            worst = std::max(worst, std::abs(cd(X[k].real(), X[k].imag()) - kernel(k, delay, -1.0)));
        EXPECT_LT(worst, 2e-6);
    }
}

// Rotating left by one and negating the wrapped sample turns every bin by e^(+2 pi i (k + 1/2)/N).
TEST(OffsetBinFft, TreatsTheFrameAsAntiPeriodic)
{
    for (size_t size : {size_t(96), size_t(4096), size_t(6144)}) {
        SCOPED_TRACE(size);
        OffsetBinFft fft;
        fft.resize(size);
        const OffsetKernel kernel(size);
        const std::vector<float> x = randomSignal(size, 7);
        std::vector<float> rotated(x.begin() + 1, x.end());
        rotated.push_back(-x[0]);
        std::vector<std::complex<float>> X(size / 2), R(size / 2);
        fft.forward(x.data(), X.data());
        fft.forward(rotated.data(), R.data());
        const double scale = std::sqrt(double(size)) * rms(x);
        double worst = 0.0;
        for (size_t k = 0; k < size / 2; ++k) {
            const cd expected = cd(X[k].real(), X[k].imag()) * kernel(k, 1, 1.0);
            worst = std::max(worst, std::abs(cd(R[k].real(), R[k].imag()) - expected) / scale);
        }
        EXPECT_LT(worst, errorBound(size));
    }
}

TEST(OffsetBinFft, BinCentredToneFillsOneBin)
{
    const size_t size = 6144;
    OffsetBinFft fft;
    fft.resize(size);
    const OffsetKernel kernel(size);
    for (size_t k0 : {size_t(0), size_t(100), size / 2 - 1}) {
        SCOPED_TRACE(k0);
        std::vector<float> x(size);
        for (size_t n = 0; n < size; ++n)
            x[n] = static_cast<float>(kernel(k0, n, 1.0).real());
        std::vector<std::complex<float>> X(size / 2);
        fft.forward(x.data(), X.data());
        EXPECT_NEAR(std::abs(X[k0]), size / 2.0, 1e-3);
        for (size_t k = 0; k < size / 2; ++k) {
            if (k != k0) {
                ASSERT_LT(std::abs(X[k]), 2e-3) << "bin " << k;
            }
        }
    }
}

// A render must not depend on the machine it runs on: the AVX2 loops give the baseline's bits.
TEST(OffsetBinFft, WideLoopsGiveTheBaselineBits)
{
    if (!processorHasWideKernels())
        GTEST_SKIP() << "no AVX2 on this processor";
    for (size_t size : testSizes()) {
        SCOPED_TRACE(size);
        const std::vector<float> x = randomSignal(size, static_cast<unsigned>(size) + 1);
        auto run = [&](bool wide) {
            OffsetBinFft fft;
            fft.resize(size);
            fft.useWideKernels(wide);
            std::vector<std::complex<float>> X(size / 2);
            fft.forward(x.data(), X.data());
            std::vector<float> y(size);
            fft.inverse(X.data(), y.data());
            return std::make_pair(X, y);
        };
        const auto baseline = run(false);
        const auto wide = run(true);
        EXPECT_EQ(std::memcmp(baseline.first.data(), wide.first.data(), size / 2 * sizeof(std::complex<float>)), 0);
        EXPECT_EQ(std::memcmp(baseline.second.data(), wide.second.data(), size * sizeof(float)), 0);
    }
}

TEST(FastFftSize, PicksTheTabulatedSizesAndAlwaysAFittingOne)
{
    const std::pair<size_t, size_t> table[]
        = {{2646, 3072}, {3840, 4096}, {5292, 6144}, {5760, 6144}, {10584, 12288}, {11520, 12288}, {65, 128}, {4, 4}};
    for (const auto& [length, size] : table)
        EXPECT_EQ(fastFftSize(length), size) << "length " << length;

    for (size_t length = 1; length < 60000; length += (length < 300 ? 1 : 37)) {
        const size_t size = fastFftSize(length);
        ASSERT_GE(size, length);
        ASSERT_EQ(size % 4, 0u) << length;
        size_t odd = size / 2;
        while (odd % 2 == 0)
            odd /= 2;
        ASSERT_TRUE(odd == 1 || odd == 3 || odd == 5) << length;
    }
}

} // namespace
} // namespace mirrafex
