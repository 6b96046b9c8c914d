// The audio path must never allocate: this program replaces the global allocator with a
// counting one and runs the engine through every effect and every type switch.
#include "dsp/engine/MidSideEngine.hpp"
#include "dsp/meters/OutputMeters.hpp"
#include "plugin/model/ParameterModel.hpp"
#include "tests/allocation/CountingAllocator.hpp"

#include <gtest/gtest.h>

namespace mirrafex {
namespace {

void runBlocks(MidSideEngine& engine, int blocks, int frames)
{
    static float inL[kMaxSubBlock], inR[kMaxSubBlock], outL[kMaxSubBlock], outR[kMaxSubBlock];
    for (int b = 0; b < blocks; ++b) {
        for (int i = 0; i < frames; ++i) {
            inL[i] = 0.3f * static_cast<float>((b * 31 + i * 7) % 23) / 23.0f - 0.15f;
            inR[i] = -0.5f * inL[i];
        }
        engine.process(inL, inR, outL, outR, frames);
    }
}

TEST(AudioPath, NeverAllocatesAfterPrepare)
{
    MidSideEngine engine;
    engine.seedPitch(1);
    engine.prepare(48000.0);
    const int effectParams[kNumChannels] = {findParameterBySymbol("side_l_effect"), findParameterBySymbol("mid_effect"),
        findParameterBySymbol("side_r_effect")};

    const test::CountedAllocations allocations;
    // Every ordered pair of types on every strip, each switch run past its fade (and the
    // pitch hold), with odd block sizes.
    for (int from = 0; from < kNumEffectTypes; ++from) {
        for (int to = 0; to < kNumEffectTypes; ++to) {
            for (int ch = 0; ch < kNumChannels; ++ch)
                engine.params[effectParams[ch]] = static_cast<float>((from + ch) % kNumEffectTypes);
            runBlocks(engine, 8, 256);
            for (int ch = 0; ch < kNumChannels; ++ch)
                engine.params[effectParams[ch]] = static_cast<float>((to + ch) % kNumEffectTypes);
            runBlocks(engine, 40, 197);
        }
    }
    // A host block of silence long enough for the pitch shifter's silence mode.
    runBlocks(engine, 100, 256);
    EXPECT_EQ(allocations.count(), 0);
}

// The meters measure after the engine on the audio thread while an editor watches them:
// readings, hold resets and the editor going and coming allocate nothing either.
TEST(AudioPath, MetersNeverAllocate)
{
    MidSideEngine engine;
    engine.prepare(48000.0);
    engine.params[findParameterBySymbol("mid_effect")] = 4.0f;
    engine.params[findParameterBySymbol("side_l_effect")] = 5.0f;
    MeterExchange exchange;
    OutputMeters meters(exchange);
    meters.prepare(48000.0);
    exchange.addViewer();
    static float inL[kMaxSubBlock], inR[kMaxSubBlock], outL[kMaxSubBlock], outR[kMaxSubBlock];

    const test::CountedAllocations allocations;
    for (int b = 0; b < 1500; ++b) {
        const int frames = b % 3 == 0 ? 256 : 197;
        for (int i = 0; i < frames; ++i) {
            inL[i] = 0.3f * static_cast<float>((b * 31 + i * 7) % 23) / 23.0f - 0.15f;
            inR[i] = 0.2f * static_cast<float>((b * 17 + i * 5) % 19) / 19.0f - 0.1f;
        }
        engine.process(inL, inR, outL, outR, frames);
        const float* strips[kNumChannels] = {engine.stripOutput(0), engine.stripOutput(1), engine.stripOutput(2)};
        meters.process(strips, outL, outR, frames);
        if (b % 200 == 0)
            exchange.requestHoldReset();
        if (b == 700)
            exchange.removeViewer();
        if (b == 900)
            exchange.addViewer();
    }
    EXPECT_EQ(allocations.count(), 0);
    MeterReadings readings;
    uint32_t sequence = 0;
    EXPECT_TRUE(exchange.read(readings, sequence));
    EXPECT_GT(readings.stripRms[1], 0.0f);
}

} // namespace
} // namespace mirrafex
