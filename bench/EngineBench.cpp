// Real-time factor of the engine at 48 kHz in 256-frame blocks: seconds of stereo audio
// processed per second of CPU ("rtf" counter).
#include "ParameterModel.hpp"
#include "engine/MidSideEngine.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using mirrafex::findParameterBySymbol;
using mirrafex::MidSideEngine;

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

struct Setting {
    const char* symbol;
    float value;
};

void runEngine(benchmark::State& state, std::vector<Setting> settings)
{
    MidSideEngine engine;
    engine.seedPitch(1);
    for (const Setting& s : settings)
        engine.params[findParameterBySymbol(s.symbol)] = s.value;
    engine.prepare(kRate);

    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    uint32_t noise = 1;
    for (int i = 0; i < kBlock; ++i) {
        noise = noise * 1664525u + 1013904223u;
        inL[i] = static_cast<float>(noise >> 9) / 4194304.0f - 1.0f;
        inR[i] = 0.5f * inL[i] + 0.1f;
    }
    // Past every fade and the pitch shifter's start-up.
    for (int i = 0; i < 200; ++i)
        engine.process(inL.data(), inR.data(), outL.data(), outR.data(), kBlock);

    for (auto _ : state) {
        engine.process(inL.data(), inR.data(), outL.data(), outR.data(), kBlock);
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
    }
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

BENCHMARK(BM_EngineAllOff);
BENCHMARK(BM_EngineMidFilter);
BENCHMARK(BM_EngineMidAmp);
BENCHMARK(BM_EngineMidReverb);
BENCHMARK(BM_EngineMidDelay);
BENCHMARK(BM_EngineMidPhaser);
BENCHMARK(BM_EngineMidPitch);
BENCHMARK(BM_EngineReverbSidesAmpMid);

} // namespace
