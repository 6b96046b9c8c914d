// Real-time factor of the engine at 48 kHz in 256-frame blocks: seconds of stereo audio
// processed per second of CPU ("rtf" counter).
#include "dsp/engine/MidSideEngine.hpp"
#include "plugin/model/ParameterModel.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using mirrafex::findParameterBySymbol;
using mirrafex::MidSideEngine;

// The sample rate that the engine is prepared at, and that turns iterations into seconds of audio
// in the "rtf" counter.
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

// A parameter symbol and a value, written into the engine's parameters before prepare().
struct Setting {
    const char* symbol;
    float value;
};

// A control moved between two values every `period` blocks, so that its smoothing keeps gliding:
// the cost of a strip whose controls move, beside the same strip settled.
struct Sweep {
    const char* symbol;
    float low;
    float high;
    // The number of blocks between changes; with 8, the value changes every 8 blocks.
    int period;
};

// Writes the settings into the engine, then prepares it. It runs 200 untimed blocks and then times
// one block per iteration on the same input. `sweep`, when given, is changed between blocks.
void runEngine(benchmark::State& state, std::vector<Setting> settings, const Sweep* sweep = nullptr)
{
    MidSideEngine engine;
    // A fixed seed, so every run of a benchmark starts the same way.
    engine.seedPitch(1);
    for (const Setting& s : settings)
        engine.params[findParameterBySymbol(s.symbol)] = s.value;
    engine.prepare(kRate);

    // One block of input, generated once and reused for every block.
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    uint32_t noise = 1;
    for (int i = 0; i < kBlock; ++i) {
        noise = noise * 1664525u + 1013904223u;
        // noise >> 9 lies in 0..2^23-1; dividing by 2^22 gives [0, 2), and subtracting 1 gives
        // [-1, 1).
        inL[i] = static_cast<float>(noise >> 9) / 4194304.0f - 1.0f;
        // The right channel follows the left at half level plus an offset, so the two channels
        // differ without being unrelated.
        inR[i] = 0.5f * inL[i] + 0.1f;
    }
    // Past every fade and the pitch shifter's start-up.
    for (int i = 0; i < 200; ++i)
        engine.process(inL.data(), inR.data(), outL.data(), outR.data(), kBlock);

    // Stays -1 without a sweep; it is read only when `sweep` is set.
    const int sweepIndex = sweep != nullptr ? findParameterBySymbol(sweep->symbol) : -1;
    int block = 0;
    for (auto _ : state) {
        // With period 8, block 8 gives 8/8 = 1, which is odd, so high; block 16 gives 2, so low.
        // Until block 8 the control keeps its configured value.
        if (sweep != nullptr && ++block % sweep->period == 0)
            engine.params[sweepIndex] = (block / sweep->period) % 2 == 0 ? sweep->low : sweep->high;
        engine.process(inL.data(), inR.data(), outL.data(), outR.data(), kBlock);
        // Together with ClobberMemory(), keeps the output writes from being dropped by the
        // optimizer.
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
    }
    // For example, 1000 iterations give 1000 × 256 / 48000 = 5.33 s of audio; kIsRate divides this
    // by the measured time.
    state.counters["rtf"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
}

void BM_EngineAllOff(benchmark::State& state)
{
    runEngine(state, {});
}
void BM_EngineMidFilter(benchmark::State& state)
{
    runEngine(state, {{"mid_effect", 2}});
}
void BM_EngineMidAmp(benchmark::State& state)
{
    runEngine(state, {{"mid_effect", 3}});
}
void BM_EngineMidReverb(benchmark::State& state)
{
    runEngine(state, {{"mid_effect", 4}});
}
void BM_EngineMidDelay(benchmark::State& state)
{
    runEngine(state, {{"mid_effect", 5}});
}
void BM_EngineMidPhaser(benchmark::State& state)
{
    runEngine(state, {{"mid_effect", 6}});
}
void BM_EngineMidPitch(benchmark::State& state)
{
    runEngine(state, {{"mid_effect", 1}, {"mid_pitch", 5}});
}
void BM_EngineReverbSidesAmpMid(benchmark::State& state)
{
    runEngine(state, {{"side_l_effect", 4}, {"side_r_effect", 4}, {"side_r_reverb_decay", 3}, {"mid_effect", 3}});
}

void BM_EngineAllOffMovingVolume(benchmark::State& state)
{
    const Sweep volume {"mid_volume", -12.0f, 0.0f, 8};
    runEngine(state, {}, &volume);
}
void BM_EngineMidFilterMovingCutoff(benchmark::State& state)
{
    const Sweep cutoff {"mid_filter_cutoff", 300.0f, 3000.0f, 8};
    runEngine(state, {{"mid_effect", 2}}, &cutoff);
}

BENCHMARK(BM_EngineAllOff);
BENCHMARK(BM_EngineAllOffMovingVolume);
BENCHMARK(BM_EngineMidFilter);
BENCHMARK(BM_EngineMidFilterMovingCutoff);
BENCHMARK(BM_EngineMidAmp);
BENCHMARK(BM_EngineMidReverb);
BENCHMARK(BM_EngineMidDelay);
BENCHMARK(BM_EngineMidPhaser);
BENCHMARK(BM_EngineMidPitch);
BENCHMARK(BM_EngineReverbSidesAmpMid);

} // namespace

namespace {

// One channel strip alone (mono), playing one effect: the cost of an effect slot.
void runStrip(benchmark::State& state, int type)
{
    mirrafex::ParamValue params[mirrafex::kNumParams];
    for (int i = 0; i < mirrafex::kNumParams; ++i)
        params[i] = mirrafex::defaultParamValue(i);
    // Only the effect control of strip 1 differs from the defaults. It must be the same index that
    // bind() is given below.
    params[mirrafex::blockParamIndex(1, mirrafex::kPosEffect)] = static_cast<float>(type);
    mirrafex::ChannelStrip strip;
    strip.prepare(kRate);
    // Binds after prepare() to the defaults-filled array, which must outlive the strip.
    strip.bind(params, 1);

    std::vector<float> in(kBlock), out(kBlock);
    uint32_t noise = 7;
    for (float& x : in) {
        noise = noise * 1664525u + 1013904223u;
        // Half-scale noise in [-0.5, 0.5).
        x = 0.5f * (static_cast<float>(noise >> 9) / 4194304.0f - 1.0f);
    }
    for (int i = 0; i < 200; ++i)
        strip.process(in.data(), in.data(), out.data(), kBlock);
    for (auto _ : state) {
        strip.process(in.data(), in.data(), out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["rtf"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
}

void BM_StripFilter(benchmark::State& state)
{
    runStrip(state, mirrafex::kEffectFilter);
}
void BM_StripAmp(benchmark::State& state)
{
    runStrip(state, mirrafex::kEffectAmp);
}
void BM_StripReverb(benchmark::State& state)
{
    runStrip(state, mirrafex::kEffectReverb);
}
void BM_StripDelay(benchmark::State& state)
{
    runStrip(state, mirrafex::kEffectDelay);
}
void BM_StripPhaser(benchmark::State& state)
{
    runStrip(state, mirrafex::kEffectPhaser);
}

BENCHMARK(BM_StripFilter);
BENCHMARK(BM_StripAmp);
BENCHMARK(BM_StripReverb);
BENCHMARK(BM_StripDelay);
BENCHMARK(BM_StripPhaser);

} // namespace
