// ReverbEffect measured from outside: sizes, the immediate response through the
// allpass chain, pre-delay taps and crossfades, and the decay time by a Schroeder backward integral.
#include "dsp/effects/ReverbEffect.hpp"
#include "tests/common/TestSignals.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using mirrafex::ReverbEffect;

namespace {

// Frames past the 5 ms in which a reset unit fades in its input, at 48 kHz and below.
constexpr size_t kPastStartFade = 300;

// First frame above the level of the ±1e-18 anti-denormal offset that circulates in the lines.
size_t firstNonZero(const std::vector<float>& x)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > 1e-12f)
            return i;
    return x.size();
}

} // namespace

TEST(ReverbEffect, BufferLengthsAt44100And48000)
{
    struct Case {
        double sr;
        int lines[8], allpasses[4], preDelay;
    };
    const Case cases[] = {
        {44100, {1307, 1632, 1812, 1928, 2349, 2645, 2986, 3225}, {210, 158, 563, 412}, 9269},
        {48000, {1423, 1776, 1972, 2099, 2557, 2879, 3250, 3510}, {229, 173, 613, 449}, 10088},
        {100, {8, 8, 8, 8, 8, 8, 8, 8}, {4, 4, 4, 4}, 29}, // minimum lengths
    };
    for (const Case& c : cases) {
        ReverbEffect reverb;
        reverb.prepare(c.sr);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(reverb.lineLength(k), c.lines[k]) << c.sr << " line " << k;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(reverb.allpassLength(k), c.allpasses[k]) << c.sr << " allpass " << k;
        EXPECT_EQ(reverb.preDelayLength(), c.preDelay) << c.sr;
    }
}

// With PRE-DLY 0 an impulse reaches the output in the same frame as
// 0.6 × output gain × 0.65⁴, output gain = 0.32 × max(DECAY / 2, 0.1)^−0.25. (The impulse comes
// after the 5 ms in which a reset unit fades in its input.)
TEST(ReverbEffect, ImmediateResponseFollowsOutputGain)
{
    const size_t at = kPastStartFade;
    for (float decay : {0.1f, 0.3f, 2.0f, 10.0f}) {
        ReverbEffect reverb;
        reverb.prepare(48000);
        const std::vector<float> out = testsig::render(reverb, testsig::impulse(at + 16, at), decay, 0.0f, 6000.0f);
        const double gain = 0.32 * std::pow(std::max(0.5 * decay, 0.1), -0.25);
        EXPECT_NEAR(out[at], 0.6 * gain * std::pow(0.65, 4), 1e-7) << "decay " << decay;
        EXPECT_EQ(firstNonZero(std::vector<float>(out.begin() + static_cast<long>(at) + 1, out.end())),
            out.size() - at - 1); // next echo: 158 frames
    }
}

// The impulse first appears after trunc(PRE-DLY × sr / 1000) frames, limited to 0 … M − 2.
TEST(ReverbEffect, PreDelayTap)
{
    struct Case {
        double sr;
        float preDelayMs;
        size_t tap;
    };
    const Case cases[] = {{48000, 100, 4800}, {48000, 200, 9600}, {48000, 1000, 10086}, {44100, 1000, 9267},
        {44100, 10.01f, 441}, {48000, -5, 0}};
    for (const Case& c : cases) {
        ReverbEffect reverb;
        reverb.prepare(c.sr);
        const std::vector<float> out = testsig::render(reverb, testsig::impulse(c.tap + 64), 2.0f, c.preDelayMs, 6000);
        EXPECT_EQ(firstNonZero(out), c.tap) << c.sr << " Hz, " << c.preDelayMs << " ms";
    }
}

// A PRE-DLY change crossfades linearly from the old tap to the new one over 30 ms. Feeding a
// constant 1 (from `start`, after the start fade) and moving the tap from 0 to 4800 frames while
// the new tap still reads silence, the pre-delay output is 1 − position; a second unit with
// PRE-DLY 0 fed that ramp must agree.
TEST(ReverbEffect, PreDelayChangeCrossfadesOver30ms)
{
    const double sr = 48000;
    const size_t n = 7000, changeAt = 2560, start = kPastStartFade;
    const float increment = static_cast<float>(33.333333333333336 / sr);
    std::vector<float> expectedPd(n, 1.0f);
    std::fill(expectedPd.begin(), expectedPd.begin() + static_cast<long>(start), 0.0f);
    float position = 0.0f;
    size_t end = changeAt;
    for (; position < 1.0f; ++end) {
        expectedPd[end] = 1.0f + (0.0f - 1.0f) * position;
        position += increment;
    }
    EXPECT_NEAR(static_cast<double>(end - changeAt), 0.03 * sr, 1.0);
    std::fill(expectedPd.begin() + static_cast<long>(end), expectedPd.begin() + 4800 + static_cast<long>(start),
        0.0f); // new tap, before the input began

    ReverbEffect moved, reference;
    moved.prepare(sr);
    reference.prepare(sr);
    std::vector<float> out(n), refOut(n);
    std::vector<float> ones(n, 1.0f);
    std::fill(ones.begin(), ones.begin() + static_cast<long>(start), 0.0f);
    for (size_t pos = 0; pos < n; pos += 256) {
        const int len = static_cast<int>(std::min<size_t>(256, n - pos));
        moved.setParameters(2.0f, pos < changeAt ? 0.0f : 100.0f, 6000.0f);
        moved.process(ones.data() + pos, out.data() + pos, len);
        reference.setParameters(2.0f, 0.0f, 6000.0f);
        reference.process(expectedPd.data() + pos, refOut.data() + pos, len);
    }
    for (size_t i = 0; i < n; ++i)
        ASSERT_NEAR(out[i], refOut[i], 1e-6) << "frame " << i;
}

// Every line loses 60 dB in 1.04 × DECAY: the low-frequency part of the tail (where the damping
// low-pass is transparent) decays at that rate.
TEST(ReverbEffect, DecayTimeBySchroederIntegral)
{
    struct Case {
        double sr;
        float decay;
    };
    for (const Case c : {Case {44100, 1.0f}, Case {48000, 2.0f}, Case {48000, 5.0f}, Case {44100, 10.0f}}) {
        ReverbEffect reverb;
        reverb.prepare(c.sr);
        const size_t n = static_cast<size_t>(c.sr * (1.3 * c.decay + 0.5));
        std::vector<float> ir = testsig::render(reverb, testsig::impulse(n), c.decay, 0.0f, 16000.0f);
        const double a = 1.0 - std::exp(-2.0 * testsig::kPi * 100.0 / c.sr); // two one-poles at 100 Hz
        for (int stage = 0; stage < 2; ++stage) {
            double y = 0.0;
            for (float& v : ir)
                v = static_cast<float>(y += (v - y) * a);
        }
        EXPECT_NEAR(testsig::schroederDecayTime(ir, c.sr) / (1.04 * c.decay), 1.0, 0.02) << "decay " << c.decay;
    }
}

// After reset the output depends only on the input from then on (taps snap, no crossfade), and
// a silent input leaves only the ±1e-18 offset.
TEST(ReverbEffect, ResetClearsTailAndSnapsTap)
{
    const double sr = 48000;
    ReverbEffect used, fresh;
    used.prepare(sr);
    fresh.prepare(sr);
    testsig::render(used, testsig::noise(20000), 3.0f, 50.0f, 4000.0f);
    used.reset();
    const std::vector<float> in = testsig::impulse(20000, 10);
    const std::vector<float> a = testsig::render(used, in, 3.0f, 120.0f, 4000.0f);
    const std::vector<float> b = testsig::render(fresh, in, 3.0f, 120.0f, 4000.0f);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-12) << "frame " << i;
    EXPECT_EQ(firstNonZero(a), 10u + 5760u);
    fresh.reset();
    EXPECT_LT(testsig::maxAbs(testsig::render(fresh, std::vector<float>(48000, 0.0f), 3, 0, 4000)), 1e-16);
}

// The network's wiring (allpass order, damping, output signs, Hadamard order and line signs)
// against a direct double-precision transcription of the design with the matrix as a plain sum:
// the response to noise over several passes of every line.
TEST(ReverbEffect, ResponseMatchesDirectNetwork)
{
    const double sr = 44100;
    const float decay = 1.5f, tone = 5000.0f;
    ReverbEffect reverb;
    reverb.prepare(sr);
    const size_t n = 12000;
    std::vector<float> in = testsig::noise(n, 1.0, 7);
    std::fill(in.begin(), in.begin() + static_cast<long>(kPastStartFade), 0.0f);
    const std::vector<float> out = testsig::render(reverb, in, decay, 0.0f, tone, 64);

    const int lineLen[8] = {1307, 1632, 1812, 1928, 2349, 2645, 2986, 3225};
    const int apLen[4] = {210, 158, 563, 412};
    std::vector<double> lines[8], aps[4];
    for (int k = 0; k < 8; ++k)
        lines[k].assign(lineLen[k], 0.0);
    for (int k = 0; k < 4; ++k)
        aps[k].assign(apLen[k], 0.0);
    double s[8] = {}, g[8];
    int p[8] = {}, q[4] = {};
    for (int k = 0; k < 8; ++k)
        g[k] = std::pow(10.0, -3.0 * lineLen[k] / (1.04 * decay * sr));
    const double gain = 0.32 * std::pow(0.5 * decay, -0.25);
    const double damping = 1.0 - std::exp(-2.0 * testsig::kPi * tone / sr);
    double maxErr = 0.0, peak = 0.0;
    for (size_t i = 0; i < n; ++i) {
        double v = in[i];
        for (int k = 0; k < 4; ++k) {
            const double d = aps[k][q[k]] - 0.65 * v;
            aps[k][q[k]] = v + 0.65 * d;
            q[k] = (q[k] + 1) % apLen[k];
            v = d;
        }
        for (int k = 0; k < 8; ++k)
            s[k] += (lines[k][p[k]] - s[k]) * damping;
        const double y = gain * (s[0] - s[1] + s[2] - s[3] + s[4] - s[5] + s[6] - s[7] + 0.6 * v);
        for (int k = 0; k < 8; ++k) {
            double sum = 0.0;
            for (int m = 0; m < 8; ++m)
                sum += (__builtin_popcount(k & m) % 2 ? -1.0 : 1.0) * g[m] * s[m];
            lines[k][p[k]] = sum / std::sqrt(8.0) + (k % 2 ? -v : v);
        }
        for (int k = 0; k < 8; ++k)
            p[k] = (p[k] + 1) % lineLen[k];
        maxErr = std::max(maxErr, std::fabs(y - out[i]));
        peak = std::max(peak, std::fabs(y));
    }
    EXPECT_LT(maxErr, 1e-5 * peak);
}
