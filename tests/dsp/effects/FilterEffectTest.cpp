// FilterEffect measured from outside against the analytic response of the
// trapezoidal state-variable filter: the bilinear transform of the ideal 2-pole prototype
// LP 1/(s² + ks + 1), BP ks/(s² + ks + 1), HP s²/(s² + ks + 1) with s = j tan(πf/sr) / tan(πfc/sr).
#include "dsp/effects/FilterEffect.hpp"
#include "tests/common/TestSignals.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using mirrafex::FilterEffect;

namespace {

enum Kind { HP, LP, BP };

double dampingForReso(double r)
{
    return std::sqrt(2.0) * std::pow(25.0, -r);
}

double analyticGain(Kind kind, double sr, double fc, double k, double f)
{
    const double omega = std::tan(testsig::kPi * f / sr) / std::tan(testsig::kPi * fc / sr);
    const std::complex<double> s(0.0, omega);
    const std::complex<double> den = s * s + k * s + 1.0;
    const std::complex<double> num = kind == LP ? std::complex<double>(1.0) : kind == BP ? k * s : s * s;
    return std::abs(num / den);
}

struct ResponseCase {
    double sr;
    float cutoff, reso, mode; // raw parameter values
    double effectiveCutoff, effectiveReso;
    Kind kind;
    double freq;
};

class FilterResponse : public ::testing::TestWithParam<ResponseCase> { };

} // namespace

TEST_P(FilterResponse, MatchesTrapezoidalSvf)
{
    const ResponseCase c = GetParam();
    FilterEffect filter;
    filter.prepare(c.sr);
    const size_t settle = static_cast<size_t>(0.5 * c.sr), window = static_cast<size_t>(c.sr);
    const std::vector<float> in
        = c.freq == 0.0 ? std::vector<float>(settle + window, 0.5f) : testsig::sine(c.freq, c.sr, settle + window, 0.5);
    const std::vector<float> out = testsig::render(filter, in, c.cutoff, c.reso, c.mode, 100);
    const double measured = testsig::toneAmplitude(out, settle, window, c.freq, c.sr) / 0.5;
    const double expected = analyticGain(c.kind, c.sr, c.effectiveCutoff, dampingForReso(c.effectiveReso), c.freq);
    EXPECT_NEAR(measured, expected, 1e-3 * expected + 2e-5);
}

INSTANTIATE_TEST_SUITE_P(Table, FilterResponse,
    ::testing::Values(
        // Low-pass: unity at DC, 1/k at the cutoff, steep roll-off far above.
        ResponseCase {48000, 1000, 0, 1, 1000, 0, LP, 0}, ResponseCase {48000, 1000, 0, 1, 1000, 0, LP, 1000},
        ResponseCase {48000, 1000, 0, 1, 1000, 0, LP, 12000}, ResponseCase {48000, 1000, 50, 1, 1000, 0.5, LP, 1000},
        ResponseCase {48000, 1000, 50, 1, 1000, 0.5, LP, 4000},
        // High-pass: zero at DC, unity far above.
        ResponseCase {48000, 1000, 0, 0, 1000, 0, HP, 0}, ResponseCase {48000, 1000, 0, 0, 1000, 0, HP, 12000},
        ResponseCase {48000, 1000, 50, 0, 1000, 0.5, HP, 1000},
        // Band-pass: unity at the cutoff whatever the resonance.
        ResponseCase {48000, 1000, 100, 2, 1000, 1, BP, 1000}, ResponseCase {48000, 1000, 100, 2, 1000, 1, BP, 250},
        ResponseCase {48000, 1000, 20, 2, 1000, 0.2, BP, 3000},
        // Mode rounding: trunc(p3 + 0.5); 0 HP, 1 LP, anything else BP.
        ResponseCase {48000, 1000, 0, 0.49f, 1000, 0, HP, 250}, ResponseCase {48000, 1000, 0, 0.5f, 1000, 0, LP, 250},
        ResponseCase {48000, 1000, 0, 1.5f, 1000, 0, BP, 250}, ResponseCase {48000, 1000, 0, -0.7f, 1000, 0, HP, 250},
        ResponseCase {48000, 1000, 0, 7.0f, 1000, 0, BP, 250},
        // RESO clamped to 0..100 %.
        ResponseCase {48000, 1000, 150, 1, 1000, 1, LP, 1000}, ResponseCase {48000, 1000, -20, 1, 1000, 0, LP, 1000},
        // CUTOFF clamped to 0.45 sr (19845 Hz at 44.1 kHz, none at 96 kHz) and to at least 20 Hz.
        ResponseCase {44100, 20000, 100, 2, 19845, 1, BP, 19845},
        ResponseCase {44100, 20000, 100, 2, 19845, 1, BP, 15000},
        ResponseCase {96000, 20000, 100, 2, 20000, 1, BP, 20000}, ResponseCase {48000, 5, 0, 1, 20, 0, LP, 20}));

// A jump of CUTOFF glides in log frequency: every 8 frames of each call the log-cutoff moves by
// 8 × (1 − exp(−100/sr)) of the remaining distance; a first setParameters after reset jumps at once.
// Reference: a double-precision SVF driven by that closed-form schedule.
TEST(FilterEffect, CutoffGlidesInLogFrequencyAndSnapsAfterReset)
{
    const double sr = 48000.0;
    const int block = 100; // not a multiple of 8: refreshes restart at each call
    const double step = 8.0 * (1.0 - std::exp(-100.0 / sr));
    const double k = std::sqrt(2.0);
    FilterEffect filter;
    filter.prepare(sr);
    filter.setParameters(5000.0f, 0.0f, 1.0f); // snapped target, replaced below
    filter.reset();

    const std::vector<float> in = testsig::noise(3000, 0.5);
    std::vector<float> out(in.size());
    const size_t jumpAt = 1000; // a block boundary
    double logCutoff = std::log(100.0), ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0;
    double maxErr = 0.0;
    for (size_t pos = 0; pos < in.size(); pos += block) {
        const float cutoff = pos < jumpAt ? 100.0f : 10000.0f;
        filter.setParameters(cutoff, 0.0f, 1.0f);
        filter.process(in.data() + pos, out.data() + pos, block);
        for (int i = 0; i < block; ++i) {
            if (i % 8 == 0) {
                logCutoff += (std::log(static_cast<double>(cutoff)) - logCutoff) * step;
                const double g = std::tan(std::exp(logCutoff) * testsig::kPi / sr);
                a1 = 1.0 / ((k + g) * g + 1.0);
                a2 = a1 * g;
                a3 = g * a2;
            }
            const double v = in[pos + i] - ic2;
            const double band = a1 * ic1 + a2 * v, low = ic2 + a2 * ic1 + a3 * v;
            ic1 = 2 * band - ic1;
            ic2 = 2 * low - ic2;
            maxErr = std::max(maxErr, std::fabs(low - out[pos + i]));
        }
    }
    EXPECT_LT(maxErr, 2e-5);
}

TEST(FilterEffect, SilenceDecaysToExactZeros)
{
    const double sr = 48000.0;
    for (float mode : {0.0f, 1.0f, 2.0f}) {
        FilterEffect filter;
        filter.prepare(sr);
        std::vector<float> in = testsig::noise(static_cast<size_t>(2 * sr));
        std::fill(in.begin() + static_cast<long>(0.1 * sr), in.end(), 0.0f);
        const std::vector<float> out = testsig::render(filter, in, 200.0f, 100.0f, mode);
        EXPECT_GT(testsig::maxAbs(out, static_cast<size_t>(0.1 * sr), 256), 0.0);
        EXPECT_EQ(testsig::maxAbs(out, static_cast<size_t>(1.5 * sr)), 0.0) << "mode " << mode;
    }
}
