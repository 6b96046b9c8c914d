// One pitch shifter at 48 kHz, +5 semitones, formant correction off and on, in 256-frame blocks;
// beside Rubber Band's real-time R3 ("finer") shifter with formant preservation at the same shift,
// rate and block size when it is available (reference only; never linked into the plug-in).
#include "dsp/pitch/PitchShifter.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#ifdef MIRRAFEX_HAVE_RUBBERBAND
#include <rubberband/RubberBandStretcher.h>
#endif

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr float kSemitones = 5.0f;
constexpr size_t kSignalLength = 48000;

// Harmonic test tone with a little noise, so every frame has peaks to map.
std::vector<float> testSignal()
{
    std::vector<float> x(kSignalLength);
    uint32_t noise = 1;
    for (size_t n = 0; n < x.size(); ++n) {
        double v = 0.0;
        for (int k = 1; k <= 20; ++k)
            v += 0.05 / k * std::sin(6.283185307179586 * 196.0 * k * double(n) / kRate);
        noise = noise * 1664525u + 1013904223u;
        x[n] = static_cast<float>(v) + 1e-3f * (static_cast<float>(noise >> 8) / 16777216.0f - 0.5f);
    }
    return x;
}

void reportRealTimeFactor(benchmark::State& state)
{
    const double seconds = double(state.iterations()) * kBlock / kRate;
    state.counters["realtime_factor"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

void BM_PitchShifter48kPlus5(benchmark::State& state)
{
    const bool formant = state.range(0) != 0;
    mirrafex::PitchShifter shifter;
    shifter.seed(1);
    shifter.prepare(kRate);
    shifter.setParameters(kSemitones, 0.0f, formant ? -kSemitones : 0.0f);
    const std::vector<float> input = testSignal();
    std::vector<float> output(kBlock);
    size_t at = 0;
    for (auto _ : state) {
        shifter.process(input.data() + at, output.data(), kBlock);
        benchmark::DoNotOptimize(output.data());
        at = (at + kBlock + kBlock <= input.size()) ? at + kBlock : 0;
    }
    reportRealTimeFactor(state);
}
BENCHMARK(BM_PitchShifter48kPlus5)->Arg(0)->Arg(1)->ArgName("formant");

#ifdef MIRRAFEX_HAVE_RUBBERBAND
void BM_RubberBandR3FinerFormant48kPlus5(benchmark::State& state)
{
    using RubberBand::RubberBandStretcher;
    RubberBandStretcher stretcher(static_cast<size_t>(kRate), 1,
        RubberBandStretcher::OptionProcessRealTime | RubberBandStretcher::OptionEngineFiner
            | RubberBandStretcher::OptionFormantPreserved);
    stretcher.setPitchScale(std::pow(2.0, kSemitones / 12.0));
    stretcher.setMaxProcessSize(kBlock);
    const std::vector<float> input = testSignal();
    std::vector<float> output(8 * kBlock);
    float* outputs[] = {output.data()};
    size_t at = 0;
    for (auto _ : state) {
        const float* inputs[] = {input.data() + at};
        stretcher.process(inputs, kBlock, false);
        while (stretcher.available() > 0) {
            const size_t count = std::min<size_t>(static_cast<size_t>(stretcher.available()), output.size());
            stretcher.retrieve(outputs, count);
        }
        benchmark::DoNotOptimize(output.data());
        at = (at + kBlock + kBlock <= input.size()) ? at + kBlock : 0;
    }
    reportRealTimeFactor(state);
}
BENCHMARK(BM_RubberBandR3FinerFormant48kPlus5);
#endif

} // namespace
