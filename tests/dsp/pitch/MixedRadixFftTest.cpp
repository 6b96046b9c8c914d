// The mixed-radix complex transform against direct evaluation of the DFT in double precision.
#include "dsp/pitch/MixedRadixFft.hpp"
#include "tests/common/TestSignals.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <stdexcept>
#include <vector>

namespace mirrafex {
namespace {

using cd = std::complex<double>;
constexpr double kPi = 3.141592653589793;
// Unit roundoff of float, the scale for the error bound below.
constexpr double kFloatEpsilon = 5.96e-8; // 2^-24

TEST(MixedRadixFft, MatchesDirectComplexDftAndRejectsOtherOddFactors)
{
    // Every size factors as a power of two times 1, 3 or 5, e.g. 1536 = 512 * 3 and 160 = 32 * 5.
    for (size_t size : {1, 2, 3, 4, 5, 6, 8, 10, 12, 20, 24, 32, 40, 64, 96, 128, 160, 512, 1536})
        for (bool wide : {false, true}) {
            SCOPED_TRACE(testing::Message() << size << (wide ? " wide" : " baseline"));
            MixedRadixFft fft;
            fft.resize(size);
            fft.useWideKernels(wide);
            const std::vector<float> re = testsig::noise(size, 1.0, 3), im = testsig::noise(size, 1.0, 4);
            for (double sign : {-1.0, 1.0}) {
                std::vector<float> outRe(size), outIm(size);
                if (sign < 0)
                    fft.forward(re.data(), im.data(), outRe.data(), outIm.data());
                else
                    fft.inverse(re.data(), im.data(), outRe.data(), outIm.data());
                double worst = 0.0;
                for (size_t k = 0; k < size; ++k) {
                    cd sum = 0.0;
                    for (size_t m = 0; m < size; ++m) {
                        // Reducing m * k modulo size in integers keeps the angle below 2 pi, so
                        // the double reference stays exact for large products. Sign -1 is the
                        // forward kernel and +1 the unscaled inverse.
                        const double angle = sign * 2.0 * kPi * double((m * k) % size) / double(size);
                        sum += cd(re[m], im[m]) * cd(std::cos(angle), std::sin(angle));
                    }
                    // Dividing by sqrt(size) puts the error relative to the typical magnitude of a
                    // noise bin.
                    worst = std::max(worst, std::abs(cd(outRe[k], outIm[k]) - sum) / std::sqrt(double(size)));
                }
                // Allows four roundoffs per stage over log2(size) stages, plus one.
                EXPECT_LT(worst, 4.0 * kFloatEpsilon * (1.0 + std::log2(double(size))));
            }
        }
    MixedRadixFft unsupported;
    // 7 * 16 = 112 has the odd factor 7, so resize throws.
    EXPECT_THROW(unsupported.resize(7 * 16), std::invalid_argument);
}

} // namespace
} // namespace mirrafex
