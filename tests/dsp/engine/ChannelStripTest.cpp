#include "tests/dsp/engine/EngineTestUtils.hpp"

#include "dsp/effects/FilterEffect.hpp"
#include "dsp/effects/ReverbEffect.hpp"
#include "tests/common/HighBandEnergy.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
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

    ParamValue& param(int position) { return params[blockParamIndex(kMidBlock, position)]; }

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

    std::array<ParamValue, kNumParams> params {};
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

// The 15 ms one-pole glide of the mix / On / volume controls: the share of a jump still to go
// after `frames` steps, in double precision.
double glideRemaining(int frames)
{
    return std::pow(std::exp(-66.66666666666667 / kRate), frames);
}

// A control that has stood still long enough to settle glides again when it moves: an Off strip's
// volume, where the output is the dry signal times the volume, moves from -6 dB to 0 dB along the
// one-pole curve from its first frame, with no step.
TEST_F(StripFixture, SettledVolumeOfAnOffStripGlidesWhenMoved)
{
    param(kPosVolume) = -6.0f;
    start();
    run(test::noise(48000, 0.3f, 31));
    param(kPosVolume) = 0.0f;
    const std::vector<float> in(4800, 0.5f);
    const std::vector<float> out = run(in, 100);
    const double from = std::pow(10.0, -6.0 / 20.0);
    for (size_t i = 0; i < in.size(); ++i) {
        const double expected = 0.5 * (1.0 + (from - 1.0) * glideRemaining(static_cast<int>(i) + 1));
        ASSERT_NEAR(out[i], expected, 2e-6) << i;
    }
}

// The same for a mix that has settled at 0 %: the strip's law y = D + (F - D) × mix, with the
// filter's own output F and the mix gliding from 0 toward 1.
TEST_F(StripFixture, SettledMixGlidesWhenMoved)
{
    params[kParamAutoGain] = 0.0f;
    param(kPosEffect) = kEffectFilter;
    param(mixPosition(kEffectFilter)) = 0.0f;
    start();
    const std::vector<float> in = test::noise(48000 + 4800, 0.3f, 32);
    const std::vector<float> settle(in.begin(), in.begin() + 48000);
    const std::vector<float> moved(in.begin() + 48000, in.end());
    run(settle);
    param(mixPosition(kEffectFilter)) = 100.0f;
    const std::vector<float> out = run(moved);

    FilterEffect reference;
    reference.prepare(kRate);
    const auto filterControl
        = [this](int index) { return static_cast<float>(param(controlPosition(kEffectFilter, index))); };
    const std::vector<float> wet = testsig::render(reference, in, filterControl(0), filterControl(1), filterControl(2));
    for (size_t i = 0; i < moved.size(); ++i) {
        const double mix = 1.0 - glideRemaining(static_cast<int>(i) + 1);
        const double expected = moved[i] + (wet[48000 + i] - moved[i]) * mix;
        ASSERT_NEAR(out[i], expected, 2e-5) << i;
    }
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

// A sub-block far above the guard's limit of 1000 (as a broken source upstream may send) trips
// the guard: that sub-block is dry x volume, and the filter plays again from the next one.
TEST_F(StripFixture, GuardReplacesBrokenOutputWithDryAndRecovers)
{
    param(kPosEffect) = kEffectFilter;
    param(controlPosition(kEffectFilter, 2)) = 1.0f; // low-pass at 1 kHz
    param(kPosVolume) = -6.0f;
    params[kParamAutoGain] = 0.0f;
    start();
    run(test::noise(48000, 0.3f, 8));

    const std::vector<float> loud = test::noise(256, 5000.0f, 9);
    std::vector<float> out(loud.size());
    strip.process(loud.data(), loud.data(), out.data(), 256);
    const float gain = std::exp2(-6.0f * 0.1660964f);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(out[i], loud[i] * gain) << i;

    // 5 kHz through the 1 kHz low-pass: some 28 dB down once the filter plays again.
    const std::vector<float> tone = test::sine(5000.0, kRate, 4800, 0.3f);
    const std::vector<float> after = run(tone);
    for (float x : after)
        ASSERT_TRUE(std::isfinite(x));
    EXPECT_LT(test::rms(after, 2400) / (gain * test::rms(tone, 2400)), 0.1);
    EXPECT_EQ(strip.currentType(), kEffectFilter);
}

// Every continuous control reads inside its declared range: a strip sent a value no host should
// send renders exactly what a strip sent the range's nearest end renders (the default for NaN),
// sub-block by sub-block, whatever the effect. The raw value stays stored as it came.
TEST(StripControls, ValuesOutsideTheirRangeReadAsTheRangesEnds)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float hostile[]
        = {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1e30f, -1e30f, 3.4e38f, -3.4e38f, 1e6f, -1e6f};
    const std::vector<float> in = test::noise(256 * (std::size(hostile) + 4), 0.4f, 21);
    for (int type = kEffectPitch; type < kNumEffectTypes; ++type) {
        for (int position = kPosVolume; position < kParamsPerChannel; ++position) {
            const ParamAddress address = addressOf(blockParamIndex(kMidBlock, position));
            const bool continuous = address.kind == ParamKind::kVolume
                || (address.effect == type && !(type == kEffectFilter && address.control == 2));
            if (!continuous)
                continue;
            const ParamSpec& spec = paramSpec(blockParamIndex(kMidBlock, position));
            std::array<ParamValue, kNumParams> sent {}, clamped {};
            ChannelStrip hostileStrip, referenceStrip;
            for (auto* setup : {&sent, &clamped}) {
                for (int i = 0; i < kNumParams; ++i)
                    (*setup)[i] = defaultParamValue(i);
                (*setup)[blockParamIndex(kMidBlock, kPosEffect)] = static_cast<float>(type);
            }
            for (ChannelStrip* strip : {&hostileStrip, &referenceStrip}) {
                strip->prepare(kRate);
                strip->pitch().seed(1);
            }
            hostileStrip.bind(sent.data(), kMidBlock);
            referenceStrip.bind(clamped.data(), kMidBlock);
            std::vector<float> a(256), b(256);
            for (size_t block = 0; block * 256 < in.size(); ++block) {
                const float raw = block < std::size(hostile) ? hostile[block] : spec.def;
                sent[blockParamIndex(kMidBlock, position)] = raw;
                clamped[blockParamIndex(kMidBlock, position)]
                    = std::isnan(raw) ? spec.def : std::clamp(raw, spec.min, spec.max);
                const float* x = in.data() + block * 256;
                hostileStrip.process(x, x, a.data(), 256);
                referenceStrip.process(x, x, b.data(), 256);
                for (int i = 0; i < 256; ++i)
                    ASSERT_EQ(a[i], b[i]) << "type " << type << ", position " << position << ", value " << raw;
            }
        }
    }
}

// Strips finished together (as the engine does, the Off ones sharing their detector work) render
// exactly what each renders alone, whatever their types, states and dry signals: two strips Off on
// one dry signal, one of them started again later (same signal, other detector state); a strip on
// another signal through an effect and back to Off (its two power detectors then differ); auto
// gain on and off; and at the end effects that read what the detectors gathered while Off.
TEST(StripsTogether, RenderWhatEachRendersAlone)
{
    constexpr int kStrips = ChannelStrip::kMaxStrips;
    std::array<ParamValue, kNumParams> params {};
    for (int i = 0; i < kNumParams; ++i)
        params[i] = defaultParamValue(i);
    const auto set
        = [&params](int block, int position, float value) { params[blockParamIndex(block, position)] = value; };
    std::array<ChannelStrip, kStrips> together, alone;
    for (int block = 0; block < kStrips; ++block) {
        for (ChannelStrip* strip : {&together[block], &alone[block]}) {
            strip->prepare(kRate);
            strip->bind(params.data(), block);
        }
    }
    const std::vector<float> signalA = test::noise(256 * 120, 0.3f, 41);
    const std::vector<float> signalB = test::sine(330.0, kRate, signalA.size(), 0.4);
    const int dryOf[kStrips] = {0, 0, 1}; // strips 0 and 1 follow signal A, strip 2 signal B

    for (size_t block = 0; block * 256 < signalA.size(); ++block) {
        switch (block) {
        case 10:
            set(2, kPosEffect, kEffectAmp);
            break;
        case 20:
            for (ChannelStrip* strip : {&together[1], &alone[1]}) {
                strip->prepare(kRate);
                strip->bind(params.data(), 1);
            }
            break;
        case 30:
            set(2, kPosEffect, kEffectOff);
            break;
        case 45:
            set(2, kPosEffect, kEffectReverb);
            break;
        case 50:
            set(1, kPosVolume, -3.0f);
            break;
        case 70:
            params[kParamAutoGain] = 0.0f;
            set(0, kPosEffect, kEffectDelay);
            break;
        case 90:
            set(0, kPosEffect, kEffectOff);
            break;
        case 100:
            params[kParamAutoGain] = 1.0f;
            set(1, kPosEffect, kEffectFilter);
            break;
        default:
            break;
        }
        const float* dry[kStrips];
        std::array<std::array<float, 256>, kStrips> outTogether, outAlone;
        float* outputs[kStrips];
        ChannelStrip* strips[kStrips];
        for (int s = 0; s < kStrips; ++s) {
            dry[s] = (dryOf[s] == 0 ? signalA : signalB).data() + block * 256;
            outputs[s] = outTogether[s].data();
            strips[s] = &together[s];
            together[s].beginBlock();
            alone[s].process(dry[s], dry[s], outAlone[s].data(), 256);
        }
        ChannelStrip::finishBlocks(strips, dry, outputs, kStrips, 256);
        for (int s = 0; s < kStrips; ++s)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(outTogether[s][i], outAlone[s][i]) << "strip " << s << ", block " << block << ", frame " << i;
    }
}

struct StartCase {
    const char* name;
    int type;
    int control; // -1: every control at its default
    float value;
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

class EffectStart : public StripFixture, public ::testing::WithParamInterface<StartCase> { };

// An effect switched on under a steady 220 Hz tone starts without a click: the loudest 2 ms of
// the output's energy above 3 kHz stays 50 dB below the tone's own energy in 2 ms.
TEST_P(EffectStart, LeavesNoClickAboveThreeKilohertz)
{
    const StartCase c = GetParam();
    if (c.control >= 0)
        param(controlPosition(c.type, c.control)) = c.value;
    start();
    const double amplitude = 0.25;
    const size_t switchAt = 94 * 256, frames = switchAt + 235 * 256; // the first two Delay echoes
    const std::vector<float> in = test::sine(220.0, kRate, frames, amplitude);
    std::vector<float> out(frames);
    for (size_t offset = 0; offset < frames; offset += 256) {
        if (offset == switchAt)
            param(kPosEffect) = static_cast<float>(c.type);
        strip.process(in.data() + offset, in.data() + offset, out.data() + offset, 256);
    }
    const size_t window = 96; // 2 ms
    const double click
        = testsig::loudestWindowEnergy(testsig::butterworthHighPass(out, 3000.0, kRate), switchAt, window);
    const double tone = amplitude * amplitude / 2.0 * window;
    const double db = 10.0 * std::log10(click / tone);
    EXPECT_LT(db, -50.0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectStart,
    ::testing::Values(StartCase {"filter_hp", kEffectFilter, 2, 0.0f}, StartCase {"filter_lp", kEffectFilter, 2, 1.0f},
        StartCase {"filter_bp", kEffectFilter, 2, 2.0f}, StartCase {"reverb", kEffectReverb, -1, 0.0f},
        StartCase {"reverb_no_predelay", kEffectReverb, 1, 0.0f}, StartCase {"delay", kEffectDelay, -1, 0.0f},
        StartCase {"delay_10ms", kEffectDelay, 0, 10.0f}, StartCase {"phaser", kEffectPhaser, -1, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mirrafex
