// The engine at 48 kHz with Pitch on all three strips, in 64-frame blocks: real-time factor and
// the worst single block, against the 1.33 ms that 64 frames last. The strips shift by different
// amounts, or all by the same (then they share their decisions and the Side R shifter rests).
#include "bench/ThreadClock.hpp"
#include "dsp/engine/MidSideEngine.hpp"
#include "plugin/model/ParameterModel.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using mirrafex::bench::threadSeconds;

constexpr double kRate = 48000.0;
constexpr int kBlock = 64;

void BM_EnginePitchOnAllStrips64(benchmark::State& state)
{
    const bool formant = state.range(0) != 0;
    const bool same = state.range(1) != 0;
    mirrafex::MidSideEngine engine;
    engine.seedPitch(1);
    bool known = true;
    auto set = [&](const std::string& symbol, float value) {
        const int index = mirrafex::findParameterBySymbol(symbol);
        known = known && index >= 0;
        if (index >= 0)
            engine.params[index] = value;
    };
    const char* strips[] = {"side_l", "mid", "side_r"};
    const float semitones[] = {same ? 5.0f : 7.0f, 5.0f, same ? 5.0f : -5.0f};
    for (int i = 0; i < 3; ++i) {
        const std::string strip = strips[i];
        set(strip + "_effect", 1.0f);
        set(strip + "_pitch", semitones[i]);
        set(strip + "_pitch_formant", formant ? -semitones[i] : 0.0f);
    }
    if (!known) {
        state.SkipWithError("unknown parameter symbol");
        return;
    }
    engine.prepare(kRate);

    // A second of noise-like stereo input, cycled.
    const size_t length = 48000;
    std::vector<float> inL(length), inR(length), outL(kBlock), outR(kBlock);
    uint32_t noise = 1;
    for (size_t i = 0; i < length; ++i) {
        noise = noise * 1664525u + 1013904223u;
        inL[i] = 0.5f * (static_cast<float>(noise >> 9) / 4194304.0f - 1.0f);
        inR[i] = 0.5f * inL[i] + 0.2f * inL[(i * 7) % length];
    }
    size_t at = 0;
    auto step = [&]() {
        engine.process(inL.data() + at, inR.data() + at, outL.data(), outR.data(), kBlock);
        at = (at + 2 * kBlock <= length) ? at + kBlock : 0;
    };
    // Past the hold and fade into Pitch.
    for (int i = 0; i < 2000; ++i)
        step();

    // Blocks that run frames are one in 720/64, and they are the slowest by far: the median of that
    // slowest share is what a block with frames typically costs. The maximum also catches the
    // machine's own hiccups.
    std::vector<double> blockSeconds;
    blockSeconds.reserve(size_t(1) << 22);
    for (auto _ : state) {
        const double start = threadSeconds();
        step();
        if (blockSeconds.size() < blockSeconds.capacity())
            blockSeconds.push_back(threadSeconds() - start);
        benchmark::DoNotOptimize(outL.data());
    }
    std::sort(blockSeconds.begin(), blockSeconds.end());
    auto percentile = [&](double p) {
        return blockSeconds.empty() ? 0.0 : blockSeconds[static_cast<size_t>(p * double(blockSeconds.size() - 1))];
    };
    const double budget = kBlock / kRate;
    state.counters["rtf"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
    constexpr double kHop = 720.0; // samples from one pitch frame to the next at 48 kHz
    state.counters["frame_block_median_us"] = percentile(1.0 - 0.5 * kBlock / kHop) * 1e6;
    state.counters["p999_block_us"] = percentile(0.999) * 1e6;
    state.counters["worst_block_us"] = percentile(1.0) * 1e6;
    state.counters["worst_of_budget"] = percentile(1.0) / budget;
}
BENCHMARK(BM_EnginePitchOnAllStrips64)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"formant", "same"});

} // namespace
