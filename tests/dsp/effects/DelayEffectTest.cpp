// DelayEffect measured from outside: repeat positions and Catmull-Rom weights, the
// gliding delay read back from a ramp, the feedback gain, the limiter bound, and the darkening and
// fade after silence.
#include "dsp/effects/DelayEffect.hpp"
#include "tests/common/TestSignals.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using mirrafex::DelayEffect;

namespace {
// After a reset the unit fades in what it writes over 5 ms; the measurements start after it.
constexpr double kPastStartFade = 0.006;
} // namespace

// TIME in samples = TIME × sr / 1000, limited to 2 × sr and at least 2; FEEDBACK 0 gives exactly
// one repeat. A half-sample delay spreads the impulse with the Catmull-Rom weights at t = 0.5.
TEST(DelayEffect, RepeatPositionAndSingleRepeat)
{
    struct Case {
        double sr;
        float timeMs;
        double delay; // expected, in samples
    };
    const Case cases[] = {{44100, 10, 441}, {44100, 2000, 88200}, {44100, 5000, 88200}, {48000, 375, 18000},
        {48000, 0.01f, 2}, {48000, -50, 2}, {44100, 375, 16537.5}, {96000, 1, 96}};
    for (const Case& c : cases) {
        DelayEffect delay;
        delay.prepare(c.sr);
        const size_t start = 300 + static_cast<size_t>(kPastStartFade * c.sr);
        const size_t n = start + static_cast<size_t>(2.2 * c.delay) + 16;
        const std::vector<float> out = testsig::render(delay, testsig::impulse(n, start), c.timeMs, 0.0f, 6000.0f);
        std::vector<float> expected(n, 0.0f);
        const size_t base = start + static_cast<size_t>(c.delay);
        if (c.delay == std::floor(c.delay)) {
            expected[base] = 1.0f;
        } else { // t = 0.5 between base and base + 1
            expected[base - 1] = -0.0625f;
            expected[base] = 0.5625f;
            expected[base + 1] = 0.5625f;
            expected[base + 2] = -0.0625f;
        }
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(out[i], expected[i]) << c.sr << " Hz, " << c.timeMs << " ms, frame " << i;
    }
}

TEST(DelayEffect, BufferSizeIsPowerOfTwoAbove2Point1Seconds)
{
    const std::pair<double, size_t> cases[] = {{44100, 131072}, {48000, 131072}, {96000, 262144}, {100, 1024}};
    for (const auto& [sr, size] : cases) {
        DelayEffect delay;
        delay.prepare(sr);
        EXPECT_EQ(delay.bufferSize(), size) << sr;
    }
}

// A linear ramp is reproduced exactly by the cubic interpolation, so out[n] = in[n − D(n)] gives
// the current delay D(n) directly. It glides by 1 − exp(−8.333/sr) per frame (120 ms) after a
// change and jumps at once on the first setParameters after reset.
TEST(DelayEffect, TimeGlidesWith120msTimeConstant)
{
    const double sr = 48000, coef = 1.0 - std::exp(-8.333333333333334 / sr);
    DelayEffect delay;
    delay.prepare(sr);
    delay.setParameters(1500.0f, 0.0f, 6000.0f); // stale, replaced by the snap after reset
    delay.reset();
    const size_t n = 157 * 256, changeAt = 50 * 256;
    std::vector<float> ramp(n), out(n);
    for (size_t i = 0; i < n; ++i)
        ramp[i] = static_cast<float>(i);
    double expected = 4800.0;
    for (size_t pos = 0; pos < n; pos += 256) {
        delay.setParameters(pos < changeAt ? 100.0f : 200.0f, 0.0f, 6000.0f);
        delay.process(ramp.data() + pos, out.data() + pos, 256);
        for (size_t i = pos; i < pos + 256; ++i) {
            if (pos >= changeAt)
                expected += (9600.0 - expected) * coef;
            if (i >= 4800 + static_cast<size_t>(kPastStartFade * sr)) {
                ASSERT_NEAR(static_cast<double>(i) - out[i], expected, 0.1) << "frame " << i;
            }
        }
    }
    EXPECT_NEAR(expected, 9600.0 - 4800.0 * std::exp(-static_cast<double>(n - changeAt) / (0.12 * sr)), 1.0);
}

// The second repeat of a small impulse (which passes the feedback path once) has its peak at
// 2 × TIME with the value feedback × tone coefficient × (1 − 0.3 u) × f, where u and f are the
// darkness and fade for the silence time s at the first repeat:
// u = clamp(s/12 − 1/24, 0, 1), f = clamp(4 − 0.2 s, 0, 1); darkness also pulls the tone
// coefficient toward 700 Hz. An input above 0.001 restarts the silence time.
TEST(DelayEffect, FeedbackDarkensAndFadesAfterSilence)
{
    const double sr = 48000;
    const size_t d = 480; // TIME 10 ms
    const float feedback = 0.8f, tone = 5000.0f;
    const double toneCoef = 1.0 - std::exp(-2.0 * testsig::kPi * tone / sr);
    const double darkCoef = 1.0 - std::exp(-2.0 * testsig::kPi * 700.0 / sr);
    struct Case {
        double silenceBefore; // seconds of zeros before the impulse
        float amplitude; // impulse; at most 0.001 keeps counting silence
    };
    const Case cases[] = {{0.2, 0.0005f}, {0.8, 0.0005f}, {3.0, 0.0005f}, {13.0, 0.0005f}, {16.0, 0.0005f},
        {19.0, 0.001f}, {21.0, 0.0005f}, {5.0, 0.01f}};
    for (const Case& c : cases) {
        DelayEffect delay;
        delay.prepare(sr);
        const size_t at = static_cast<size_t>(c.silenceBefore * sr);
        const std::vector<float> out
            = testsig::render(delay, testsig::impulse(at + 2 * d + 8, at, c.amplitude), 10.0f, 80.0f, tone);
        double s = (at + d + 1) / sr; // silence time after the first repeat's frame
        if (c.amplitude > 0.001f)
            s = 0.0; // the envelope stays above 0.001 for another 115 ms
        const double u = std::clamp(s / 12.0 - 1.0 / 24.0, 0.0, 1.0), f = std::clamp(4.0 - 0.2 * s, 0.0, 1.0);
        const double coef = toneCoef + (std::min(darkCoef, toneCoef) - toneCoef) * u;
        EXPECT_EQ(out[at + d], c.amplitude);
        EXPECT_NEAR(out[at + 2 * d], c.amplitude * feedback * coef * (1.0 - 0.3 * u) * f, 1e-6 * c.amplitude)
            << "silence " << c.silenceBefore;
    }
}

// FEEDBACK 95 % with a loud input: what the loop adds to each written sample stays below 1.5.
// With an integer delay, out[n] − in[n − D] is exactly that fed-back part.
TEST(DelayEffect, LoudFeedbackStaysBounded)
{
    const double sr = 48000;
    const size_t d = 480;
    DelayEffect delay;
    delay.prepare(sr);
    const std::vector<float> in = testsig::noise(static_cast<size_t>(5 * sr), 4.0);
    const std::vector<float> out = testsig::render(delay, in, 10.0f, 95.0f, 16000.0f);
    double maxFed = 0.0;
    for (size_t i = d + static_cast<size_t>(kPastStartFade * sr); i < in.size(); ++i)
        maxFed = std::max(maxFed, std::fabs(static_cast<double>(out[i]) - in[i - d]));
    EXPECT_LT(maxFed, 1.5);
    EXPECT_GT(maxFed, 1.0); // the limiter is in use, the loop is not silent
}

// Once the input has been silent for 20 s the fade is 0: everything written is zero and, one
// TIME later, the output is exact zeros.
TEST(DelayEffect, RepeatsEndAfterLongSilence)
{
    const double sr = 48000;
    DelayEffect delay;
    delay.prepare(sr);
    std::vector<float> in(static_cast<size_t>(23 * sr), 0.0f);
    const std::vector<float> burst = testsig::sine(200.0, sr, static_cast<size_t>(0.5 * sr), 0.8);
    std::copy(burst.begin(), burst.end(), in.begin());
    const std::vector<float> out = testsig::render(delay, in, 2000.0f, 95.0f, 16000.0f);
    EXPECT_GT(testsig::maxAbs(out, static_cast<size_t>(14 * sr), static_cast<size_t>(2 * sr)), 1e-4);
    EXPECT_EQ(testsig::maxAbs(out, static_cast<size_t>((0.5 + 0.35 + 20 + 2.01) * sr)), 0.0);
}

// A reset forgets everything written before, at once whatever the buffer's size: after a reset
// the unit renders exactly what a freshly prepared unit renders, also while the echoes still read
// from before the reset point and once the line has been written round again.
TEST(DelayEffect, AResetUnitRendersExactlyAsAFreshOne)
{
    for (double sr : {48000.0, 384000.0}) {
        DelayEffect used, fresh;
        used.prepare(sr);
        fresh.prepare(sr);
        const size_t bufferFrames = used.bufferSize();
        testsig::render(used, testsig::noise(bufferFrames + 1000, 0.8, 4), 1900.0f, 90.0f, 12000.0f);
        used.reset();
        const std::vector<float> in = testsig::noise(bufferFrames + 3000, 0.5, 5);
        const std::vector<float> a = testsig::render(used, in, 700.0f, 60.0f, 3000.0f, 97);
        const std::vector<float> b = testsig::render(fresh, in, 700.0f, 60.0f, 3000.0f, 97);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(a[i], b[i]) << sr << " Hz, frame " << i;
    }
}

// After a reset what the unit writes fades in over 5 ms, so a tone already playing starts its
// first echo from silence instead of mid-waveform: the echo of a constant input rises from
// nothing, never faster than 1.5 / 240 per frame (the steepest slope of a smooth 240-frame rise),
// and is at full level 5 ms after it began.
TEST(DelayEffect, FirstEchoAfterResetRisesSmoothly)
{
    const double sr = 48000;
    const size_t d = 480, rise = 240;
    DelayEffect delay;
    delay.prepare(sr);
    const std::vector<float> out = testsig::render(delay, std::vector<float>(2 * d, 1.0f), 10.0f, 0.0f, 6000.0f);
    EXPECT_EQ(out[d - 1], 0.0f);
    EXPECT_LT(out[d], 1e-3f);
    for (size_t i = d + 1; i < d + rise; ++i) {
        ASSERT_GE(out[i], out[i - 1]) << i;
        ASSERT_LE(out[i] - out[i - 1], 1.5f / rise * 1.001f) << i;
    }
    EXPECT_EQ(out[d + rise], 1.0f);
}
