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

// The raw CUTOFF, RESO and MODE at a sample rate, the filter they must make (its kind, cutoff
// and resonance 0..1) and the frequency its gain is measured at (0: DC).
struct ResponseCase {
    double sr;
    float cutoff, reso, mode;
    Kind kind;
    double svfCutoff, svfReso;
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
    const double expected = analyticGain(c.kind, c.sr, c.svfCutoff, dampingForReso(c.svfReso), c.freq);
    EXPECT_NEAR(measured, expected, 1e-3 * expected + 2e-5);
}

const ResponseCase kResponseCases[] = {
    // Low-pass: unity at DC, 1/k at the cutoff, steep roll-off far above.
    {.sr = 48000, .cutoff = 1000, .reso = 0, .mode = 1, .kind = LP, .svfCutoff = 1000, .svfReso = 0, .freq = 0},
    {.sr = 48000, .cutoff = 1000, .reso = 0, .mode = 1, .kind = LP, .svfCutoff = 1000, .svfReso = 0, .freq = 1000},
    {.sr = 48000, .cutoff = 1000, .reso = 0, .mode = 1, .kind = LP, .svfCutoff = 1000, .svfReso = 0, .freq = 12000},
    {.sr = 48000, .cutoff = 1000, .reso = 50, .mode = 1, .kind = LP, .svfCutoff = 1000, .svfReso = 0.5, .freq = 1000},
    {.sr = 48000, .cutoff = 1000, .reso = 50, .mode = 1, .kind = LP, .svfCutoff = 1000, .svfReso = 0.5, .freq = 4000},
    // High-pass: zero at DC, unity far above.
    {.sr = 48000, .cutoff = 1000, .reso = 0, .mode = 0, .kind = HP, .svfCutoff = 1000, .svfReso = 0, .freq = 0},
    {.sr = 48000, .cutoff = 1000, .reso = 0, .mode = 0, .kind = HP, .svfCutoff = 1000, .svfReso = 0, .freq = 12000},
    {.sr = 48000, .cutoff = 1000, .reso = 50, .mode = 0, .kind = HP, .svfCutoff = 1000, .svfReso = 0.5, .freq = 1000},
    // Band-pass: unity at the cutoff whatever the resonance.
    {.sr = 48000, .cutoff = 1000, .reso = 100, .mode = 2, .kind = BP, .svfCutoff = 1000, .svfReso = 1, .freq = 1000},
    {.sr = 48000, .cutoff = 1000, .reso = 100, .mode = 2, .kind = BP, .svfCutoff = 1000, .svfReso = 1, .freq = 250},
    {.sr = 48000, .cutoff = 1000, .reso = 20, .mode = 2, .kind = BP, .svfCutoff = 1000, .svfReso = 0.2, .freq = 3000},
    // Mode rounding: trunc(p3 + 0.5); 0 HP, 1 LP, anything else BP.
    {.sr = 48000, .cutoff = 1000, .reso = 0, .mode = 0.49f, .kind = HP, .svfCutoff = 1000, .svfReso = 0, .freq = 250},
    {.sr = 48000, .cutoff = 1000, .reso = 0, .mode = 0.5f, .kind = LP, .svfCutoff = 1000, .svfReso = 0, .freq = 250},
    {.sr = 48000, .cutoff = 1000, .reso = 0, .mode = 1.5f, .kind = BP, .svfCutoff = 1000, .svfReso = 0, .freq = 250},
    {.sr = 48000, .cutoff = 1000, .reso = 0, .mode = -0.7f, .kind = HP, .svfCutoff = 1000, .svfReso = 0, .freq = 250},
    {.sr = 48000, .cutoff = 1000, .reso = 0, .mode = 7.0f, .kind = BP, .svfCutoff = 1000, .svfReso = 0, .freq = 250},
    // RESO clamped to 0..100 %.
    {.sr = 48000, .cutoff = 1000, .reso = 150, .mode = 1, .kind = LP, .svfCutoff = 1000, .svfReso = 1, .freq = 1000},
    {.sr = 48000, .cutoff = 1000, .reso = -20, .mode = 1, .kind = LP, .svfCutoff = 1000, .svfReso = 0, .freq = 1000},
    // CUTOFF clamped to 0.45 sr (19845 Hz at 44.1 kHz, none at 96 kHz) and to at least 20 Hz.
    {.sr = 44100, .cutoff = 20000, .reso = 100, .mode = 2, .kind = BP, .svfCutoff = 19845, .svfReso = 1, .freq = 19845},
    {.sr = 44100, .cutoff = 20000, .reso = 100, .mode = 2, .kind = BP, .svfCutoff = 19845, .svfReso = 1, .freq = 15000},
    {.sr = 96000, .cutoff = 20000, .reso = 100, .mode = 2, .kind = BP, .svfCutoff = 20000, .svfReso = 1, .freq = 20000},
    {.sr = 48000, .cutoff = 5, .reso = 0, .mode = 1, .kind = LP, .svfCutoff = 20, .svfReso = 0, .freq = 20},
};

INSTANTIATE_TEST_SUITE_P(Table, FilterResponse, ::testing::ValuesIn(kResponseCases));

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
