// What the meters add to the audio path: the engine at 48 kHz in 256-frame blocks as the plug-in
// runs it, with the meters measuring after it (an editor open) or idle (no editor), and the
// meters' own work per block alone. "rtf": seconds of stereo audio per second of CPU.
#include "dsp/engine/MidSideEngine.hpp"
#include "dsp/meters/OutputMeters.hpp"
#include "plugin/model/ParameterModel.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace mirrafex;

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

struct Setting {
    const char* symbol;
    float value;
};

// By the benchmark's first argument.
const std::vector<Setting> kSettings[] = {
    {}, // every strip Off: the cheapest engine, so the largest share for the meters
    {{"side_l_effect", 2}, {"side_r_effect", 2}, {"mid_effect", 3}}, // filtered sides, amp on the mid
    {{"side_l_effect", 4}, {"side_r_effect", 4}, {"mid_effect", 5}}, // reverb sides, delay on the mid
};

struct Signals {
    std::vector<float> inL = std::vector<float>(kBlock), inR = std::vector<float>(kBlock);
    std::vector<float> outL = std::vector<float>(kBlock), outR = std::vector<float>(kBlock);
    Signals()
    {
        uint32_t noise = 1;
        for (int i = 0; i < kBlock; ++i) {
            noise = noise * 1664525u + 1013904223u;
            inL[i] = static_cast<float>(noise >> 9) / 4194304.0f - 1.0f;
            inR[i] = 0.5f * inL[i] + 0.1f;
        }
    }
};

// Second argument: 1 with an editor watching the meters, 0 without.
void BM_EngineWithMeters(benchmark::State& state)
{
    MidSideEngine engine;
    for (const Setting& s : kSettings[state.range(0)])
        engine.params[findParameterBySymbol(s.symbol)] = s.value;
    engine.prepare(kRate);
    MeterExchange exchange;
    OutputMeters meters(exchange);
    meters.prepare(kRate);
    if (state.range(1) != 0)
        exchange.addViewer();
    Signals io;
    const auto block = [&] {
        engine.process(io.inL.data(), io.inR.data(), io.outL.data(), io.outR.data(), kBlock);
        const float* strips[kNumChannels] = {engine.stripOutput(0), engine.stripOutput(1), engine.stripOutput(2)};
        meters.process(strips, io.outL.data(), io.outR.data(), kBlock);
    };
    for (int i = 0; i < 200; ++i)
        block();
    for (auto _ : state) {
        block();
        benchmark::DoNotOptimize(io.outL.data());
        benchmark::ClobberMemory();
    }
    state.counters["rtf"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineWithMeters)->ArgsProduct({{0, 1, 2}, {0, 1}});

// The meters' work per block on their own, watched.
void BM_MetersAlone(benchmark::State& state)
{
    MeterExchange exchange;
    OutputMeters meters(exchange);
    meters.prepare(kRate);
    exchange.addViewer();
    Signals io;
    const float* strips[kNumChannels] = {io.inL.data(), io.inR.data(), io.inL.data()};
    for (auto _ : state) {
        meters.process(strips, io.inL.data(), io.inR.data(), kBlock);
        benchmark::ClobberMemory();
    }
    state.counters["rtf"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MetersAlone);

} // namespace
