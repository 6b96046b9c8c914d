// PhaserEffect measured from outside. With RATE 0 the LFO stands still and the unit is
// linear for small signals (the feedback saturation u / (0.5|u| + 1) is negligible at 1e-5): six first-order allpasses
// A(z) = ((a + z⁻¹)/(1 + a z⁻¹))⁶ at the break frequency fb = 700 × 2^(2.3 × depth × sin(2π phase)), feedback through
// one frame of delay, and H = (1 + A / (1 − fb z⁻¹ A)) / 2. Without feedback the notches lie where each stage turns by
// π/12, π/4 and 5π/12: tan(πf/sr) = tan(πfb/sr) × tan(π/12), × 1, × tan(5π/12).
#include "dsp/effects/PhaserEffect.hpp"
#include "tests/common/TestSignals.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <utility>

using mirrafex::PhaserEffect;

namespace {

double breakFrequency(double sr, double depth, double phase)
{
    return std::min(700.0 * std::exp2(2.3 * depth * std::sin(2.0 * testsig::kPi * phase)), 0.45 * sr);
}

double analyticGain(double sr, double fb, double feedback, double f)
{
    const double t = std::tan(testsig::kPi * fb / sr), a = (t - 1.0) / (t + 1.0);
    const std::complex<double> zi = std::polar(1.0, -2.0 * testsig::kPi * f / sr);
    const std::complex<double> allpass = std::pow((a + zi) / (1.0 + a * zi), 6);
    return std::abs((1.0 + allpass / (1.0 - feedback * zi * allpass)) / 2.0);
}

// Frequency whose stage phase is −2 × atan(omega) at break frequency fb.
double frequencyAt(double sr, double fb, double omega)
{
    return sr / testsig::kPi * std::atan(omega * std::tan(testsig::kPi * fb / sr));
}

struct ResponseCase {
    double sr;
    float depthPct, feedbackPct;
    double phase;
    double omega; // measured frequency, as tan(πf/sr) / tan(πfb/sr)
};

class PhaserResponse : public ::testing::TestWithParam<ResponseCase> { };

} // namespace

TEST_P(PhaserResponse, MatchesAllpassCascade)
{
    const ResponseCase c = GetParam();
    const double depth = std::clamp(c.depthPct / 100.0, 0.0, 1.0);
    const double feedback = std::clamp(c.feedbackPct / 100.0, 0.0, 0.9);
    const double fb = breakFrequency(c.sr, depth, c.phase), f = frequencyAt(c.sr, fb, c.omega);
    PhaserEffect phaser;
    phaser.setLfoPhase(c.phase);
    phaser.prepare(c.sr);
    const size_t settle = static_cast<size_t>(0.3 * c.sr), window = static_cast<size_t>(0.5 * c.sr);
    const std::vector<float> out
        = testsig::render(phaser, testsig::sine(f, c.sr, settle + window, 1e-5), 0.0f, c.depthPct, c.feedbackPct);
    EXPECT_NEAR(testsig::toneAmplitude(out, settle, window, f, c.sr) / 1e-5, analyticGain(c.sr, fb, feedback, f), 5e-4)
        << "break " << fb << " Hz, tone " << f << " Hz";
    EXPECT_EQ(phaser.lfoPhase(), c.phase); // RATE 0: no movement
}

const double kNotch1 = std::tan(testsig::kPi / 12), kNotch3 = std::tan(5 * testsig::kPi / 12);
const double kPeak1 = std::tan(testsig::kPi / 6), kPeak2 = std::tan(testsig::kPi / 3);

INSTANTIATE_TEST_SUITE_P(Table, PhaserResponse,
    ::testing::Values(
        // DEPTH 0: break frequency 700 Hz whatever the phase; three notches, full peaks between.
        ResponseCase {48000, 0, 0, 0.25, kNotch1}, ResponseCase {48000, 0, 0, 0.25, 1.0},
        ResponseCase {48000, 0, 0, 0.25, kNotch3}, ResponseCase {48000, 0, 0, 0.6, kPeak1},
        ResponseCase {44100, 0, 0, 0.0, kPeak2}, ResponseCase {44100, 0, 0, 0.0, 0.5},
        ResponseCase {44100, -30, 0, 0.25, 1.0}, // negative DEPTH counts as 0
        // Full depth: 3447 Hz at phase 0.25, 142 Hz at 0.75; half depth.
        ResponseCase {48000, 100, 0, 0.25, 1.0}, ResponseCase {48000, 100, 0, 0.75, 1.0},
        ResponseCase {48000, 150, 0, 0.75, kNotch3}, // DEPTH above 100 % counts as 100 %
        ResponseCase {48000, 50, 0, 0.25, kNotch1}, ResponseCase {48000, 70, 0, 0.9, 2.0},
        // Feedback, one frame late, sharpens the response; at most 90 %.
        ResponseCase {48000, 0, 45, 0.0, 1.0}, ResponseCase {48000, 0, 45, 0.0, kPeak1},
        ResponseCase {48000, 0, 90, 0.0, kPeak2}, ResponseCase {48000, 40, 120, 0.3, 0.8}));

// The phase advances by RATE / sr per frame and wraps once at 1; reset and prepare leave it alone.
TEST(PhaserEffect, LfoPhaseAdvancesAndWraps)
{
    const double sr = 48000;
    PhaserEffect phaser;
    phaser.prepare(sr);
    phaser.setLfoPhase(0.9);
    const std::vector<float> in(1000, 0.0f);
    std::vector<float> out(in.size());
    double expected = 0.9;
    for (int block : {256, 37, 1, 200, 256, 250}) {
        phaser.setParameters(10.0f, 70.0f, 45.0f);
        phaser.process(in.data(), out.data(), block);
        for (int i = 0; i < block; ++i) {
            expected += 10.0 / sr;
            if (expected >= 1.0)
                expected -= 1.0;
        }
        EXPECT_NEAR(phaser.lfoPhase(), expected, 1e-12);
        EXPECT_GE(phaser.lfoPhase(), 0.0);
        EXPECT_LT(phaser.lfoPhase(), 1.0);
    }
    EXPECT_NEAR(expected, std::fmod(0.9 + 1000 * 10.0 / sr, 1.0), 1e-12);
    phaser.reset();
    phaser.prepare(44100);
    EXPECT_NEAR(phaser.lfoPhase(), expected, 1e-12);
}

// After reset the sweep continues from the current phase: a used unit, reset, behaves exactly
// like a fresh unit given the same phase, also while the LFO moves fast.
TEST(PhaserEffect, ResetKeepsPhaseAndClearsState)
{
    const double sr = 48000;
    PhaserEffect used, fresh;
    used.prepare(sr);
    fresh.prepare(sr);
    testsig::render(used, testsig::noise(5000), 3.0f, 100.0f, 90.0f);
    used.reset();
    fresh.setLfoPhase(used.lfoPhase());
    const std::vector<float> in = testsig::noise(4000, 0.5, 99);
    const std::vector<float> a = testsig::render(used, in, 7.0f, 80.0f, 60.0f, 100);
    const std::vector<float> b = testsig::render(fresh, in, 7.0f, 80.0f, 60.0f, 100);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << "frame " << i;
}

// FEEDBACK 90 % with a loud input: the fed-back term is at most 2 × 0.9 in magnitude. The six
// allpasses keep its energy, so against the same unit without feedback the output differs by at
// most 0.9 RMS, however loud the input.
TEST(PhaserEffect, LoudFeedbackStaysBounded)
{
    const double sr = 48000;
    PhaserEffect withFeedback, without;
    withFeedback.prepare(sr);
    without.prepare(sr);
    const std::vector<float> in = testsig::noise(static_cast<size_t>(2 * sr), 100.0);
    const std::vector<float> a = testsig::render(withFeedback, in, 0.4f, 100.0f, 90.0f);
    const std::vector<float> b = testsig::render(without, in, 0.4f, 100.0f, 0.0f);
    std::vector<float> diff(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        diff[i] = a[i] - b[i];
    EXPECT_LT(testsig::rms(diff), 0.9 * 1.01);
    EXPECT_GT(testsig::rms(diff), 0.5);
}

// A RATE that no host should send, for one sub-block, leaves the LFO as usable as before: the
// phase stays in 0 <= phase < 1 (a non-finite rate counts as the default 0.4 Hz), and with a sane
// rate again it advances by rate / sr per frame.
TEST(PhaserEffect, HostileRateLeavesTheSweepWorking)
{
    const double sr = 48000;
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> in = testsig::noise(256, 0.5, 3);
    std::vector<float> out(in.size());
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1e30f, 3.4e38f, -1e30f, -3.0f, 96000.5f}) {
        PhaserEffect phaser;
        phaser.prepare(sr);
        phaser.setLfoPhase(0.25);
        phaser.setParameters(bad, 70.0f, 45.0f);
        phaser.process(in.data(), out.data(), 256);
        for (float x : out)
            ASSERT_TRUE(std::isfinite(x)) << bad;
        const double start = phaser.lfoPhase();
        ASSERT_TRUE(start >= 0.0 && start < 1.0) << bad << ": " << start;
        if (std::isnan(bad)) {
            EXPECT_NEAR(start, 0.25 + 256 * static_cast<double>(0.4f) / sr, 1e-12);
        }
        for (int block = 0; block < 20; ++block) {
            phaser.setParameters(2.0f, 70.0f, 45.0f);
            phaser.process(in.data(), out.data(), 256);
        }
        EXPECT_NEAR(phaser.lfoPhase(), std::fmod(start + 20 * 256 * 2.0 / sr, 1.0), 1e-9) << bad;
    }
}

// reset (and so prepare) restarts a phase that has left 0 <= phase < 1 and keeps a valid one.
TEST(PhaserEffect, ResetRestartsOnlyAnInvalidPhase)
{
    const std::pair<double, double> cases[]
        = {{0.3, 0.3}, {std::numeric_limits<double>::quiet_NaN(), 0.0}, {5e27, 0.0}, {-0.5, 0.0}, {1.0, 0.0}};
    for (const auto& [phase, expected] : cases) {
        PhaserEffect phaser;
        phaser.prepare(48000);
        phaser.setLfoPhase(phase);
        phaser.reset();
        EXPECT_EQ(phaser.lfoPhase(), expected) << phase;
    }
}
