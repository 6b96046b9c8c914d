#include "tests/dsp/engine/EngineTestUtils.hpp"

#include "dsp/effects/ReverbEffect.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace mirrafex {
namespace {

constexpr double kRate = 48000.0;
constexpr int kMidBlock = 1;

// One strip (the Mid block) driven directly, with the dry input equal to the input.
class StripFixture : public ::testing::Test {
protected:
    StripFixture()
    {
        for (int i = 0; i < kNumParams; ++i)
            params[i] = defaultParamValue(i);
    }

    float& param(int position) { return params[blockParamIndex(kMidBlock, position)]; }

    void start()
    {
        strip.prepare(kRate);
        strip.bind(params.data(), kMidBlock);
    }

    // Processes `in` in sub-blocks of `block` frames and returns the output.
    std::vector<float> run(const std::vector<float>& in, int block = 256)
    {
        std::vector<float> out(in.size());
        for (size_t offset = 0; offset < in.size(); offset += static_cast<size_t>(block)) {
            const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), in.size() - offset));
            strip.process(in.data() + offset, in.data() + offset, out.data() + offset, n);
        }
        return out;
    }

    std::array<float, kNumParams> params {};
    ChannelStrip strip;
};

TEST_F(StripFixture, SwitchingOffToReverbCrossfadesOverThirtyMilliseconds)
{
    params[kParamAutoGain] = 0.0f;
    start();
    const std::vector<float> in = test::noise(4096, 0.5f, 3);
    param(kPosEffect) = kEffectReverb;

    // The strip's law while fading from Off: y = D + (F - D) * mix * fade, with the reverb's own
    // output F; fade grows by 1/1440 per frame at 48 kHz.
    ReverbEffect reference;
    reference.prepare(kRate);
    std::vector<float> wet(in.size());
    for (size_t offset = 0; offset < in.size(); offset += 256) {
        reference.setParameters(param(controlPosition(kEffectReverb, 0)), param(controlPosition(kEffectReverb, 1)),
            param(controlPosition(kEffectReverb, 2)));
        reference.process(in.data() + offset, wet.data() + offset, 256);
    }
    const std::vector<float> out = run(in);
    const double mix = param(mixPosition(kEffectReverb)) * 0.01;
    for (size_t i = 0; i < in.size(); ++i) {
        const double fade = std::min(1.0, static_cast<double>(i + 1) / 1440.0);
        const double expected = in[i] + (wet[i] - in[i]) * mix * fade;
        ASSERT_NEAR(out[i], expected, 2e-4) << i;
    }
    EXPECT_EQ(strip.currentType(), kEffectReverb);
    EXPECT_EQ(strip.pendingType(), -1);
}

TEST_F(StripFixture, SwitchingToPitchWaitsOutTheShifterLatency)
{
    start();
    param(kPosEffect) = kEffectPitch;
    std::vector<float> in(64, 0.1f), out(64);
    int frames = 0;
    while (strip.currentType() != kEffectPitch && frames < 20000) {
        strip.process(in.data(), in.data(), out.data(), 64);
        frames += 64;
        if (strip.currentType() != kEffectPitch) {
            ASSERT_EQ(strip.pendingType(), kEffectPitch);
        }
    }
    // 5760 frames of hold, then 1440 frames of fade, completed at the end of a 64-frame block.
    EXPECT_EQ(frames, 5760 + 1472);
}

TEST_F(StripFixture, AFadeInProgressFinishesBeforeTheNextRequest)
{
    param(kPosEffect) = kEffectFilter;
    start();
    std::vector<float> in(64, 0.1f), out(64);
    param(kPosEffect) = kEffectAmp;
    strip.process(in.data(), in.data(), out.data(), 64);
    param(kPosEffect) = kEffectDelay;
    int frames = 64;
    while (strip.currentType() != kEffectAmp) {
        ASSERT_EQ(strip.pendingType(), kEffectAmp);
        strip.process(in.data(), in.data(), out.data(), 64);
        frames += 64;
    }
    EXPECT_EQ(frames, 1472);
    strip.process(in.data(), in.data(), out.data(), 64);
    EXPECT_EQ(strip.pendingType(), kEffectDelay);
}

struct DryCase {
    const char* name;
    float on;
    float volumeDb;
    float mix;
};

class DryPath : public StripFixture, public ::testing::WithParamInterface<DryCase> { };

// Whatever the effect does, these settings leave exactly dry x volume (silence at -60 dB).
TEST_P(DryPath, OutputIsDryTimesVolume)
{
    const DryCase c = GetParam();
    params[kParamAutoGain] = 0.0f;
    param(kPosEffect) = kEffectAmp;
    param(kPosOn) = 1.0f;
    param(mixPosition(kEffectAmp)) = c.mix;
    param(kPosVolume) = c.volumeDb;
    start();
    const std::vector<float> in = test::noise(24000, 0.5f, 5);
    param(kPosOn) = c.on;
    const std::vector<float> out = run(in);
    const float gain = c.volumeDb <= -59.99f ? 0.0f : std::exp2(c.volumeDb * 0.1660964f);
    for (size_t i = 12000; i < in.size(); ++i)
        ASSERT_EQ(out[i], in[i] * gain) << c.name << " " << i;
}

INSTANTIATE_TEST_SUITE_P(Settings, DryPath,
    ::testing::Values(DryCase {"off_switch", 0.0f, -3.0f, 100.0f}, DryCase {"silent_volume", 1.0f, -60.0f, 100.0f},
        DryCase {"zero_mix", 1.0f, 4.5f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StripFixture, OnSwitchGlidesWithFifteenMillisecondTimeConstant)
{
    params[kParamAutoGain] = 0.0f;
    param(kPosEffect) = kEffectFilter;
    param(controlPosition(kEffectFilter, 0)) = 20000.0f;
    param(controlPosition(kEffectFilter, 2)) = 2.0f; // band-pass at the top: wet ~ silent
    start();
    std::vector<float> in(1024, 0.25f);
    param(kPosOn) = 0.0f;
    const std::vector<float> out = run(in, 128);
    // Once the filter has settled the wet signal is ~0, so 0.25 - out is the remaining On share
    // times the dry level; 720 frames (15 ms) later it has fallen to 1/e.
    EXPECT_NEAR((0.25f - out[820]) / (0.25f - out[100]), std::exp(-1.0), 0.01);
}

// Auto gain with a hot amp: the wet share is capped at 50 % and the level is pulled back to the
// dry level times the amp's output gain.
TEST_F(StripFixture, AutoGainMatchesTheDryLevelTimesAmpOutput)
{
    param(kPosEffect) = kEffectAmp;
    param(controlPosition(kEffectAmp, 0)) = 36.0f;
    param(controlPosition(kEffectAmp, 2)) = -6.0f;
    start();
    const std::vector<float> in = test::sine(220.0, kRate, 4 * 48000, 0.3f);
    const std::vector<float> out = run(in);
    const double ratio = test::rms(out, 3 * 48000) / test::rms(in, 3 * 48000);
    EXPECT_NEAR(20.0 * std::log10(ratio), -6.0, 0.5);
}

TEST_F(StripFixture, GuardReplacesBrokenOutputWithDryAndRecovers)
{
    param(kPosEffect) = kEffectAmp;
    param(kPosVolume) = -6.0f;
    start();
    const std::vector<float> in = test::noise(4096, 0.5f, 9);
    std::vector<float> out(in.size());
    run(std::vector<float>(48000, 0.0f));

    param(controlPosition(kEffectAmp, 0)) = std::numeric_limits<float>::quiet_NaN();
    strip.process(in.data(), in.data(), out.data(), 256);
    const float gain = std::exp2(-6.0f * 0.1660964f);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(out[i], in[i] * gain) << i;

    param(controlPosition(kEffectAmp, 0)) = 12.0f;
    const std::vector<float> after = run(test::sine(300.0, kRate, 48000, 0.3f));
    bool differsFromDry = false;
    for (float x : after) {
        ASSERT_TRUE(std::isfinite(x));
        differsFromDry |= std::fabs(x) > 0.0f;
    }
    EXPECT_TRUE(differsFromDry);
    EXPECT_EQ(strip.currentType(), kEffectAmp);
}

} // namespace
} // namespace mirrafex
