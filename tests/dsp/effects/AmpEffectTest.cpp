// AmpEffect measured from outside. For a slow sine the anti-aliased shaper equals the
// static curve (1 − blend) tanh(x + 0.08) + blend clip(x + 0.08), so the output's fundamental is
// that curve's first Fourier coefficient (numerical integration) times the analytic response of
// the linear chain behind it: 12 Hz DC blocker, two one-pole tone low-passes, output gain.
#include "dsp/effects/AmpEffect.hpp"
#include "tests/common/TestSignals.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

using mirrafex::AmpEffect;

namespace {

// Fundamental (sine) coefficient of curve(peak × sin θ + 0.08).
double curveFundamental(double peak, double blend)
{
    const int n = 200000;
    double sum = 0.0;
    for (int j = 0; j < n; ++j) {
        const double th = 2.0 * testsig::kPi * (j + 0.5) / n;
        const double x = peak * std::sin(th) + 0.08;
        sum += ((1.0 - blend) * std::tanh(x) + blend * std::clamp(x, -1.0, 1.0)) * std::sin(th);
    }
    return 2.0 * sum / n;
}

double chainGain(double sr, double tone, double f)
{
    const std::complex<double> zi = std::polar(1.0, -2.0 * testsig::kPi * f / sr); // z^-1
    const double r = std::exp(-2.0 * testsig::kPi * 12.0 / sr);
    const double a = 1.0 - std::exp(-2.0 * testsig::kPi * std::min(tone, 0.45 * sr) / sr);
    const std::complex<double> lp = a / (1.0 - (1.0 - a) * zi);
    return std::abs((1.0 - zi) / (1.0 - r * zi) * lp * lp);
}

struct CurveCase {
    double sr;
    float drive, tone, outDb;
    double amplitude; // input sine peak
    double blend; // expected: 0 up to 24 dB, 0.5 at 30 dB, 1 from 36 dB on
};

class AmpCurve : public ::testing::TestWithParam<CurveCase> { };

} // namespace

TEST_P(AmpCurve, FundamentalMatchesBlendedCurve)
{
    const CurveCase c = GetParam();
    const double f = 100.0;
    AmpEffect amp;
    amp.prepare(c.sr);
    const size_t settle = static_cast<size_t>(0.5 * c.sr), window = static_cast<size_t>(c.sr);
    const std::vector<float> in = testsig::sine(f, c.sr, settle + window, c.amplitude);
    const std::vector<float> out = testsig::render(amp, in, c.drive, c.tone, c.outDb);
    const double driveGain = std::pow(10.0, c.drive / 20.0), outGain = std::pow(10.0, c.outDb / 20.0);
    const double expected = curveFundamental(driveGain * c.amplitude, c.blend) * chainGain(c.sr, c.tone, f) * outGain;
    EXPECT_NEAR(testsig::toneAmplitude(out, settle, window, f, c.sr), expected, 1e-4 * expected);
}

INSTANTIATE_TEST_SUITE_P(Table, AmpCurve,
    ::testing::Values(
        // 0 dB, small input: nearly linear with slope 1 − tanh²(0.08) ≈ 0.994.
        CurveCase {48000, 0, 16000, 0, 0.01, 0.0},
        // Smooth curve only up to 24 dB; half and half at 30 dB; hard clip from 36 dB.
        CurveCase {48000, 12, 16000, -6, 0.4, 0.0}, CurveCase {48000, 24, 16000, 0, 0.1, 0.0},
        CurveCase {48000, 30, 16000, 0, 0.05, 0.5}, CurveCase {48000, 36, 16000, 0, 0.025, 1.0},
        CurveCase {48000, 40, 16000, 0, 0.015, 1.0},
        // Tone low-pass and output gain; TONE above 0.45 sr is clamped.
        CurveCase {44100, 30, 800, 6, 0.05, 0.5}, CurveCase {44100, 18, 30000, -24, 0.2, 0.0}));

// Silence: after reset the step to the 0.08 offset decays through the DC blocker by R per frame,
// is flushed below 1e-20 (then the tone states), and the output becomes exact zeros at ~0.58 s.
TEST(AmpEffect, SilenceDecaysToExactZeros)
{
    const double sr = 48000.0;
    AmpEffect amp;
    amp.prepare(sr);
    const std::vector<float> out = testsig::render(amp, std::vector<float>(static_cast<size_t>(sr), 0.0f), 12, 6000, 0);
    EXPECT_GT(std::fabs(out[0]), 1e-3);
    EXPECT_GT(testsig::maxAbs(out, static_cast<size_t>(0.55 * sr), 256), 0.0); // 0.08 R^26400 ≈ 8e-20
    EXPECT_EQ(testsig::maxAbs(out, static_cast<size_t>(0.62 * sr)), 0.0);
}

// OUTPUT changes glide with 1 − exp(−50/sr) per frame; after reset the first value applies at once.
// Two units on the same input differ only in the output gain, so their ratio is the current gain.
TEST(AmpEffect, OutputGainGlidesAndSnapsAfterReset)
{
    const double sr = 48000.0;
    const double coef = 1.0 - std::exp(-50.0 / sr);
    const std::vector<float> in = testsig::sine(200.0, sr, 4096, 0.3);
    std::vector<float> ref(in.size()), out(in.size());
    AmpEffect a, b;
    a.prepare(sr);
    b.prepare(sr);
    b.setParameters(12, 6000, 6); // stale setting, replaced by the snap after reset
    b.reset();
    double expectedGain = 1.0;
    for (size_t pos = 0; pos < in.size(); pos += 256) {
        const float outDb = pos < 1024 ? 0.0f : -20.0f;
        a.setParameters(12, 6000, 0);
        b.setParameters(12, 6000, outDb);
        a.process(in.data() + pos, ref.data() + pos, 256);
        b.process(in.data() + pos, out.data() + pos, 256);
        for (size_t i = pos; i < pos + 256; ++i) {
            if (pos >= 1024)
                expectedGain += (0.1 - expectedGain) * coef;
            if (std::fabs(ref[i]) > 1e-3) {
                ASSERT_NEAR(out[i] / ref[i], expectedGain, 2e-5) << "frame " << i;
            }
        }
    }
}
