#include "tests/dsp/engine/EngineTestUtils.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace mirrafex {
namespace {

using test::runEngine;
using test::setParam;
using test::Stereo;

struct RateCase {
    double sampleRate;
    int latency;
};

class DecodeIdentity : public ::testing::TestWithParam<RateCase> { };

// With every strip Off the engine is mid/side encode + decode delayed by the latency: the
// input comes back exactly, even far above full scale (no clipper without an effect).
TEST_P(DecodeIdentity, OutputIsInputDelayedByLatency)
{
    const RateCase rate = GetParam();
    MidSideEngine engine;
    engine.prepare(rate.sampleRate);
    EXPECT_EQ(engine.latencySamples, rate.latency);
    EXPECT_EQ(MidSideEngine::latencyFor(rate.sampleRate), rate.latency) << "known before preparing";

    const size_t frames = static_cast<size_t>(rate.latency) + 3000;
    Stereo in {test::noise(frames, 3.0f, 1), test::noise(frames, 3.0f, 2)};
    const Stereo out = runEngine(engine, in, 173);
    for (size_t i = 0; i < static_cast<size_t>(rate.latency); ++i)
        ASSERT_EQ(out.left[i], 0.0f) << i;
    for (size_t i = static_cast<size_t>(rate.latency); i < frames; ++i) {
        const size_t src = i - static_cast<size_t>(rate.latency);
        ASSERT_NEAR(out.left[i], in.left[src], 1e-6f * 4) << i;
        ASSERT_NEAR(out.right[i], in.right[src], 1e-6f * 4) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, DecodeIdentity,
    ::testing::Values(RateCase {44100.0, 5292}, RateCase {48000.0, 5760}, RateCase {96000.0, 11520}),
    [](const auto& info) { return "rate" + std::to_string(static_cast<int>(info.param.sampleRate)); });

TEST(MidSideEngine, LoudVolumeWithoutEffectsIsNotClipped)
{
    MidSideEngine engine;
    engine.prepare(48000.0);
    setParam(engine, "mid_volume", 12.0f);
    const size_t frames = 5760 + 4000;
    Stereo in {std::vector<float>(frames, 0.5f), std::vector<float>(frames, 0.5f)};
    const Stereo out = runEngine(engine, in);
    // +12 dB on the mid: 0.5 x 3.98 ~ 1.99, far above the clipper's ceiling of 1.0.
    EXPECT_NEAR(out.left.back(), 0.5 * std::pow(10.0, 12.0 / 20.0), 1e-3);
}

TEST(MidSideEngine, SoftClipperFollowsItsCurve)
{
    for (double x : {0.0, 0.5, 0.891, 0.9, 1.0, 1.5, 4.0, 100.0, -0.95, -3.0}) {
        const double a = std::fabs(x);
        const double expected = a <= 0.891 ? x : std::copysign(0.891 + 0.109 * std::tanh((a - 0.891) / 0.109), x);
        EXPECT_NEAR(softClip(static_cast<float>(x)), expected, 2e-6) << x;
    }
    EXPECT_LT(softClip(1e6f), 1.0f + 1e-6f);
}

TEST(MidSideEngine, ClipperEngagesOnceAnEffectIsInUse)
{
    MidSideEngine engine;
    engine.prepare(48000.0);
    setParam(engine, "mid_effect", 2.0f); // Filter
    setParam(engine, "mid_filter_mix", 0.0f); // fully dry: only the clipper changes the level
    setParam(engine, "auto_gain", 0.0f);
    engine.prepare(48000.0);
    const size_t frames = 5760 + 2000;
    Stereo in {std::vector<float>(frames, 1.5f), std::vector<float>(frames, 1.5f)};
    const Stereo out = runEngine(engine, in);
    EXPECT_NEAR(out.left.back(), softClip(1.5f), 1e-6);
    EXPECT_LT(out.left.back(), 1.0f);
}

// A mono input has no side: linear effects on the sides have nothing to work on.
TEST(MidSideEngine, MonoInputKeepsSidesSilent)
{
    MidSideEngine engine;
    setParam(engine, "side_l_effect", 2.0f);
    setParam(engine, "side_r_effect", 6.0f);
    engine.prepare(48000.0);
    const std::vector<float> mono = test::noise(12000, 0.5f, 7);
    const Stereo out = runEngine(engine, Stereo {mono, mono});
    for (size_t i = 0; i < mono.size(); ++i)
        ASSERT_EQ(out.left[i], out.right[i]) << i;
}

Stereo sidesOnlyInput(size_t frames)
{
    std::vector<float> side = test::noise(frames, 0.3f, 11);
    std::vector<float> right(frames);
    for (size_t i = 0; i < frames; ++i)
        right[i] = -side[i];
    return Stereo {side, right};
}

TEST(MidSideEngine, IdenticalSidesMirrorExactlyWhateverUnusedControlsSay)
{
    MidSideEngine engine;
    setParam(engine, "side_l_effect", 4.0f);
    setParam(engine, "side_r_effect", 4.0f);
    setParam(engine, "side_r_delay_time", 900.0f); // a control of an effect not in use
    setParam(engine, "side_r_filter_reso", 80.0f);
    engine.prepare(48000.0);
    const Stereo out = runEngine(engine, sidesOnlyInput(20000));
    EXPECT_EQ(engine.sidesLinkAmount(), 1.0f);
    // Mid is silent, so L = sideL and R = -sideL exactly.
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_EQ(out.left[i], -out.right[i]) << i;
}

// Returns sidesLinkAmount after each sub-block of 64 frames.
std::vector<float> linkAmountTrace(MidSideEngine& engine, int blocks)
{
    std::vector<float> zeros(64, 0.0f), outL(64), outR(64), trace;
    for (int b = 0; b < blocks; ++b) {
        engine.process(zeros.data(), zeros.data(), outL.data(), outR.data(), 64);
        trace.push_back(engine.sidesLinkAmount());
    }
    return trace;
}

TEST(MidSideEngine, UnlinkingTheSidesCrossfadesOverThirtyMilliseconds)
{
    MidSideEngine engine;
    setParam(engine, "side_l_effect", 4.0f);
    setParam(engine, "side_r_effect", 4.0f);
    engine.prepare(48000.0);
    linkAmountTrace(engine, 2);
    ASSERT_EQ(engine.sidesLinkAmount(), 1.0f);

    setParam(engine, "side_r_reverb_decay", 5.0f);
    const std::vector<float> trace = linkAmountTrace(engine, 30);
    // 30 ms at 48 kHz is 1440 frames = 22.5 blocks of 64.
    EXPECT_NEAR(trace[0], 1.0f - 64.0f / 1440.0f, 1e-4f);
    EXPECT_GT(trace[21], 0.0f);
    EXPECT_EQ(trace[22], 0.0f);
}

TEST(MidSideEngine, FirstBlockAfterPrepareStartsWithoutAFade)
{
    MidSideEngine engine;
    setParam(engine, "side_l_effect", 4.0f);
    setParam(engine, "side_r_effect", 5.0f);
    engine.prepare(48000.0);
    EXPECT_EQ(linkAmountTrace(engine, 1)[0], 0.0f);
}

TEST(MidSideEngine, SidePhasersAtEqualRateRunInLockstep)
{
    MidSideEngine engine;
    setParam(engine, "side_l_effect", 6.0f);
    setParam(engine, "side_r_effect", 6.0f);
    engine.prepare(48000.0);
    engine.strip(2).phaser().setLfoPhase(0.37);
    linkAmountTrace(engine, 1);
    EXPECT_EQ(engine.strip(0).phaser().lfoPhase(), engine.strip(2).phaser().lfoPhase());

    setParam(engine, "side_r_phaser_rate", 3.0f);
    linkAmountTrace(engine, 4);
    EXPECT_NE(engine.strip(0).phaser().lfoPhase(), engine.strip(2).phaser().lfoPhase());
}

TEST(MidSideEngine, RawValuesAreStoredUnclampedAndReadLeniently)
{
    MidSideEngine engine;
    engine.prepare(48000.0);
    setParam(engine, "mid_effect", 7.3f);
    setParam(engine, "side_l_effect", -2.0f);
    setParam(engine, "side_r_effect", 2.4f);
    linkAmountTrace(engine, 40);
    EXPECT_EQ(engine.params[findParameterBySymbol("mid_effect")], 7.3f);
    EXPECT_EQ(engine.strip(1).currentType(), kEffectPhaser);
    EXPECT_EQ(engine.strip(0).currentType(), kEffectOff);
    EXPECT_EQ(engine.strip(2).currentType(), kEffectFilter);
}

} // namespace
} // namespace mirrafex

namespace mirrafex {
namespace {

// Input samples that are not finite count as silence: the output is exactly that of the same
// input with zeros in their place, with effects on every strip.
TEST(MidSideEngineInput, NonFiniteSamplesCountAsSilence)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const size_t frames = 5760 + 9000;
    Stereo clean {test::noise(frames, 0.4, 31), test::noise(frames, 0.4, 32)};
    Stereo broken = clean;
    for (size_t i = 1000; i < frames; i += 997) {
        broken.left[i] = (i / 997) % 2 ? inf : nan;
        broken.right[i + 3] = -inf;
        clean.left[i] = 0.0f;
        clean.right[i + 3] = 0.0f;
    }
    MidSideEngine a, b;
    for (MidSideEngine* engine : {&a, &b}) {
        setParam(*engine, "mid_effect", kEffectDelay);
        setParam(*engine, "side_l_effect", kEffectReverb);
        setParam(*engine, "side_r_effect", kEffectFilter);
        engine->prepare(48000.0);
    }
    const Stereo fromBroken = runEngine(a, broken, 200);
    const Stereo fromClean = runEngine(b, clean, 200);
    for (size_t i = 0; i < frames; ++i) {
        ASSERT_EQ(fromBroken.left[i], fromClean.left[i]) << i;
        ASSERT_EQ(fromBroken.right[i], fromClean.right[i]) << i;
    }
}

// Outside 8 kHz ... 768 kHz (and for rates that are not numbers) prepare returns at once, sizes
// nothing, reports no latency, and the engine passes its input through (non-finite samples as
// silence); preparing at a supported rate again brings everything back.
TEST(MidSideEngineRates, UnsupportedRatesPassTheInputThrough)
{
    const double rates[] = {0.0, 1.0, 50.0, 66.0, 1234.5678, 7999.99, 768000.5, 1e9, -48000.0,
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    MidSideEngine engine;
    setParam(engine, "mid_effect", kEffectDelay);
    setParam(engine, "side_l_effect", kEffectPitch);
    for (double rate : rates) {
        engine.prepare(rate);
        EXPECT_FALSE(engine.running()) << rate;
        EXPECT_EQ(engine.latencySamples, 0) << rate;
        EXPECT_EQ(MidSideEngine::latencyFor(rate), 0) << rate;
        Stereo in {test::noise(1000, 0.5, 3), test::noise(1000, 0.5, 4)};
        in.left[10] = std::numeric_limits<float>::infinity();
        const Stereo out = runEngine(engine, in, 100);
        in.left[10] = 0.0f;
        EXPECT_EQ(out.left, in.left) << rate;
        EXPECT_EQ(out.right, in.right) << rate;
    }
    engine.prepare(48000.0);
    EXPECT_TRUE(engine.running());
    EXPECT_EQ(engine.latencySamples, 5760);
}

// At the ends of the supported range and at an odd rate every effect runs on every strip with a
// finite, clipped output and the latency of one 120 ms frame.
TEST(MidSideEngineRates, EveryEffectRunsAtTheEndsOfTheRange)
{
    for (double rate : {8000.0, 12345.678, 768000.0}) {
        MidSideEngine engine;
        engine.seedPitch(5);
        setParam(engine, "side_l_effect", kEffectPitch);
        setParam(engine, "mid_effect", kEffectReverb);
        setParam(engine, "side_r_effect", kEffectDelay);
        engine.prepare(rate);
        ASSERT_TRUE(engine.running());
        EXPECT_EQ(engine.latencySamples, static_cast<int>(0.12 * rate));
        EXPECT_EQ(MidSideEngine::latencyFor(rate), engine.latencySamples) << rate;
        const size_t frames = static_cast<size_t>(0.4 * rate);
        const Stereo out = runEngine(engine, {test::noise(frames, 0.9, 1), test::noise(frames, 0.9, 2)});
        double level = 0.0;
        for (size_t i = 0; i < frames; ++i) {
            ASSERT_TRUE(std::fabs(out.left[i]) <= 1.0f && std::fabs(out.right[i]) <= 1.0f) << rate << " " << i;
            level = std::max(level, static_cast<double>(std::fabs(out.left[i])));
        }
        EXPECT_GT(level, 0.1) << rate;
    }
}

// Filter tails at the top of the band, a Delay with little feedback and then silence: every
// state decays through the subnormal range, but none reaches the output.
TEST(MidSideEngineDenormals, NoSubnormalReachesTheOutput)
{
    MidSideEngine engine;
    setParam(engine, "mid_effect", kEffectFilter);
    setParam(engine, "mid_filter_cutoff", 19000.0f);
    setParam(engine, "mid_filter_mode", 1.0f);
    setParam(engine, "side_l_effect", kEffectFilter);
    setParam(engine, "side_l_filter_cutoff", 8000.0f);
    setParam(engine, "side_l_filter_mode", 0.0f);
    setParam(engine, "side_r_effect", kEffectDelay);
    setParam(engine, "side_r_delay_time", 10.0f);
    setParam(engine, "side_r_delay_feedback", 5.0f);
    engine.prepare(48000.0);
    const size_t loud = 5760 + 4800, frames = loud + 3 * 48000;
    Stereo in {std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
    const std::vector<float> noise = test::noise(loud, 0.5, 6);
    std::copy(noise.begin(), noise.end(), in.left.begin());
    const Stereo out = runEngine(engine, in);
    int subnormal = 0;
    for (size_t i = 0; i < frames; ++i)
        subnormal += (std::fpclassify(out.left[i]) == FP_SUBNORMAL) + (std::fpclassify(out.right[i]) == FP_SUBNORMAL);
    EXPECT_EQ(subnormal, 0);
}

#if defined(__SSE__)
// The flush mode holds only inside process: the caller's floating-point mode is restored.
TEST(MidSideEngineDenormals, TheCallersFloatingPointModeIsRestored)
{
    MidSideEngine engine;
    setParam(engine, "mid_effect", kEffectReverb);
    engine.prepare(48000.0);
    const unsigned saved = _mm_getcsr();
    const unsigned callers = (saved & ~0x8040u) | 0x6000u; // round toward zero, no flushing
    _mm_setcsr(callers);
    Stereo in {test::noise(512, 0.5, 7), test::noise(512, 0.5, 8)};
    runEngine(engine, in);
    const unsigned after = _mm_getcsr();
    _mm_setcsr(saved);
    EXPECT_EQ(after, callers);
}
#endif

} // namespace
} // namespace mirrafex
