// The pitch shifter through the engine: the switch into Pitch waits out its latency, and the dry
// paths stay aligned with it.
#include "dsp/engine/MidSideEngine.hpp"
#include "plugin/model/ParamSpecs.hpp"
#include "tests/dsp/engine/EngineTestUtils.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace mirrafex {
namespace {

constexpr double kRate = 48000.0;
constexpr int kMidBlock = 1; // channel blocks: 0 Side L, 1 Mid, 2 Side R
constexpr double kPi = 3.141592653589793;

// Amplitude of the component at `hz` in x[begin, end), from a Hann-windowed direct sum.
double toneLevel(const std::vector<float>& x, size_t begin, size_t end, double hz)
{
    const size_t length = end - begin;
    double re = 0.0, im = 0.0;
    for (size_t n = 0; n < length; ++n) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * double(n) / double(length));
        const double phase = 2.0 * kPi * hz * double(n) / kRate;
        re += hann * x[begin + n] * std::cos(phase);
        im -= hann * x[begin + n] * std::sin(phase);
    }
    return std::hypot(re, im) / (0.25 * double(length));
}

void setMidPitch(MidSideEngine& engine, float semitones, float mixPercent)
{
    engine.params[blockParamIndex(kMidBlock, mixPosition(kEffectPitch))] = mixPercent;
    engine.params[blockParamIndex(kMidBlock, controlPosition(kEffectPitch, 0))] = semitones;
    engine.params[blockParamIndex(kMidBlock, controlPosition(kEffectPitch, 1))] = 0.0f;
    engine.params[blockParamIndex(kMidBlock, controlPosition(kEffectPitch, 2))] = 0.0f;
}

MidSideEngine* preparedEngine()
{
    auto* engine = new MidSideEngine();
    engine->prepare(kRate);
    engine->seedPitch(3);
    engine->params[kParamAutoGain] = 0.0f;
    return engine;
}

// Mid only (left = right), the Mid strip switched from Off to Pitch +12 at `switchAt`: the output
// stays the delayed dry tone for one frame length, then fades to the octave over 30 ms.
TEST(PitchEngine, SwitchToPitchHoldsForTheLatencyThenFades)
{
    std::unique_ptr<MidSideEngine> engine(preparedEngine());
    const size_t latency = static_cast<size_t>(0.12 * kRate), fade = static_cast<size_t>(0.03 * kRate);
    ASSERT_EQ(engine->latencySamples, static_cast<int32_t>(latency));
    setMidPitch(*engine, 12.0f, 100.0f);

    const size_t switchAt = 2 * latency + 128, length = switchAt + latency + fade + 12000;
    const std::vector<float> tone = test::sine(440.0, kRate, length, 0.25f);
    test::Stereo out {std::vector<float>(length), std::vector<float>(length)};
    for (size_t at = 0; at < length; at += 64) {
        if (at == switchAt)
            engine->params[blockParamIndex(kMidBlock, kPosEffect)] = float(kEffectPitch);
        engine->process(tone.data() + at, tone.data() + at, out.left.data() + at, out.right.data() + at, 64);
    }

    // Holding: exactly the dry tone, one frame late.
    double holdError = 0.0;
    for (size_t n = switchAt; n < switchAt + latency; ++n)
        holdError = std::max(holdError, double(std::abs(out.left[n] - tone[n - latency])));
    EXPECT_LT(holdError, 1e-6);
    // The fade starts right after: within a few samples the output leaves the dry tone.
    size_t leaves = switchAt + latency;
    while (leaves < length && std::abs(out.left[leaves] - tone[leaves - latency]) < 1e-4f)
        ++leaves;
    EXPECT_LE(leaves, switchAt + latency + 16);
    // Halfway through the fade both tones are there; after it only the octave remains.
    const size_t middle = switchAt + latency + fade / 2;
    EXPECT_NEAR(toneLevel(out.left, middle - 240, middle + 240, 440.0) / 0.25, 0.5, 0.15);
    const size_t settled = switchAt + latency + fade;
    EXPECT_LT(toneLevel(out.left, settled, length, 440.0), 0.01 * 0.25);
    EXPECT_NEAR(toneLevel(out.left, settled, length, 880.0) / 0.25, 1.0, 0.1);
}

// A Pitch strip at 0 semitones mixed 50 % with its own dry signal: if the dry path were not delayed
// by exactly the shifter's latency the mix would comb-filter. Probed with steady tones up to 16 kHz.
TEST(PitchEngine, DryPathStaysAlignedWithThePitchPath)
{
    const size_t latency = static_cast<size_t>(0.12 * kRate), length = 2 * latency + 9600;
    for (double hz : {110.0, 375.0, 1000.0, 2250.0, 4800.0, 7777.0, 11000.0, 13500.0, 16000.0}) {
        SCOPED_TRACE(hz);
        std::unique_ptr<MidSideEngine> engine(preparedEngine());
        setMidPitch(*engine, 0.0f, 50.0f);
        engine->params[blockParamIndex(kMidBlock, kPosEffect)] = float(kEffectPitch);
        const std::vector<float> tone = test::sine(hz, kRate, length, 0.25f);
        const test::Stereo out = test::runEngine(*engine, {tone, tone});
        const double gainDb = 20.0 * std::log10(toneLevel(out.left, length - 9600, length, hz) / 0.25);
        EXPECT_NEAR(gainDb, 0.0, 3.0);
    }
}

} // namespace
} // namespace mirrafex
