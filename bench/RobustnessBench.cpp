// The engine's worst moments: the CPU time of the sub-block in which the guards of all three strips
// trip, or all three strips switch from Off to Delay, against the time that sub-block lasts
// ("budget" in percent; the goal is at most 25); and the cost of audio after a long digital
// silence against the same engine on loud audio ("ratio"; the goal is at most 1.2).
#include "bench/ThreadClock.hpp"
#include "dsp/engine/MidSideEngine.hpp"
#include "plugin/model/ParamSpecs.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using mirrafex::blockParamIndex;
using mirrafex::kMaxSubBlock;
using mirrafex::kNumChannels;
using mirrafex::kPosEffect;
using mirrafex::MidSideEngine;
using mirrafex::bench::threadSeconds;

constexpr int kBlock = kMaxSubBlock;
// Far above the guard's limit of 1000 on the mid and on the side signal.
constexpr float kBurstLevel = 4000.0f;

// One engine fed noise (or silence, or a burst) one sub-block at a time.
class Rig {
public:
    Rig(double rate, int type)
        : rate_(rate)
        , engine_(std::make_unique<MidSideEngine>())
    {
        engine_->seedPitch(1);
        setType(type);
        engine_->prepare(rate);
    }

    void setType(int type)
    {
        for (int block = 0; block < kNumChannels; ++block)
            engine_->params[blockParamIndex(block, kPosEffect)] = static_cast<float>(type);
    }
    void setAutoGain(bool on) { engine_->params[mirrafex::kParamAutoGain] = on ? 1.0f : 0.0f; }
    int blocksIn(double seconds) const { return static_cast<int>(seconds * rate_ / kBlock) + 1; }
    double blockSeconds() const { return kBlock / rate_; }
    int latencyBlocks() const { return engine_->latencySamples / kBlock; }

    // Returns the thread CPU time the block took.
    double process(float level)
    {
        for (int i = 0; i < kBlock; ++i) {
            noise_ = noise_ * 1664525u + 1013904223u;
            const float x = level * (static_cast<float>(noise_ >> 9) / 4194304.0f - 1.0f);
            inL_[i] = x;
            inR_[i] = level == kBurstLevel ? 0.0f : -0.5f * x;
        }
        const double start = threadSeconds();
        engine_->process(inL_, inR_, outL_, outR_, kBlock);
        benchmark::DoNotOptimize(outL_);
        return threadSeconds() - start;
    }
    double run(int blocks, float level)
    {
        double worst = 0.0;
        for (int b = 0; b < blocks; ++b)
            worst = std::max(worst, process(level));
        return worst;
    }

private:
    double rate_;
    std::unique_ptr<MidSideEngine> engine_;
    uint32_t noise_ = 1;
    float inL_[kBlock] = {}, inR_[kBlock] = {}, outL_[kBlock] = {}, outR_[kBlock] = {};
};

// The iteration's time is its worst sub-block; the counters give the mean and the largest of them
// in percent of the time the sub-block lasts.
class WorstBlocks {
public:
    WorstBlocks(benchmark::State& state, double blockSeconds)
        : state_(state)
        , blockSeconds_(blockSeconds)
    {
    }
    ~WorstBlocks()
    {
        state_.counters["mean%"] = 100.0 * sum_ / static_cast<double>(std::max<int64_t>(count_, 1)) / blockSeconds_;
        state_.counters["worst%"] = 100.0 * worst_ / blockSeconds_;
    }
    void add(double seconds)
    {
        state_.SetIterationTime(seconds);
        sum_ += seconds;
        worst_ = std::max(worst_, seconds);
        ++count_;
    }

private:
    benchmark::State& state_;
    double blockSeconds_;
    double sum_ = 0.0;
    double worst_ = 0.0;
    int64_t count_ = 0;
};

// Every strip plays `type` with buffers full of sound; a burst on the input reaches the dry path
// one latency later and trips the guard of all three strips in the same sub-block.
void BM_GuardTripWorstSubBlock(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    Rig rig(rate, static_cast<int>(state.range(1)));
    rig.setAutoGain(false); // auto gain would hold the wet signal of a full mix below the limit
    rig.run(rig.blocksIn(2.2), 0.5f);
    WorstBlocks worst(state, rig.blockSeconds());
    for (auto _ : state) {
        rig.process(kBurstLevel);
        rig.run(rig.latencyBlocks() - 2, 0.5f);
        worst.add(rig.run(4, 0.5f)); // the sub-blocks around the burst's arrival
        rig.run(rig.blocksIn(0.05), 0.5f);
    }
}

// For comparison: the worst sub-block of ordinary processing with every strip playing `type`
// (windows of 50 ms, which hold at least one of the pitch shifter's frames).
void BM_OrdinaryWorstSubBlock(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    Rig rig(rate, static_cast<int>(state.range(1)));
    rig.setAutoGain(false);
    rig.run(rig.blocksIn(2.2), 0.5f);
    WorstBlocks worst(state, rig.blockSeconds());
    for (auto _ : state)
        worst.add(rig.run(rig.blocksIn(0.05), 0.5f));
}

// The reset of one unit alone, as a type switch or a guard trip calls it, after its buffers have
// been filled once (the unit of effect kType at its default controls).
template <class Unit, int kType> void BM_UnitReset(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    const mirrafex::ParamSpec* controls = mirrafex::kEffectParamSpecs[kType];
    Unit unit;
    unit.prepare(rate);
    std::vector<float> in(kBlock, 0.25f), out(kBlock);
    for (int b = 0; b < static_cast<int>(2.2 * rate) / kBlock; ++b) {
        unit.setParameters(controls[0].def, controls[1].def, controls[2].def);
        unit.process(in.data(), out.data(), kBlock);
    }
    for (auto _ : state) {
        unit.reset();
        benchmark::ClobberMemory();
    }
}

// All three strips switch from Off to Delay after their delay lines have been filled once.
void BM_OffToDelayWorstSubBlock(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    Rig rig(rate, mirrafex::kEffectDelay);
    rig.run(rig.blocksIn(2.2), 0.5f);
    WorstBlocks worst(state, rig.blockSeconds());
    for (auto _ : state) {
        rig.setType(mirrafex::kEffectOff);
        rig.run(rig.blocksIn(0.05), 0.5f);
        rig.setType(mirrafex::kEffectDelay);
        worst.add(rig.run(4, 0.5f));
        rig.run(rig.blocksIn(0.05), 0.5f);
    }
}

// CPU per second of audio of an engine that has had 30 s of digital silence after loud audio,
// against an engine with the same settings on loud audio; the two are timed interleaved.
void BM_SilenceAgainstLoud(benchmark::State& state)
{
    const double rate = 48000.0;
    const int type = static_cast<int>(state.range(0));
    Rig silent(rate, type), loud(rate, type);
    silent.run(silent.blocksIn(2.0), 0.5f);
    loud.run(loud.blocksIn(2.0), 0.5f);
    silent.run(silent.blocksIn(30.0), 0.0f);
    const int blocks = silent.blocksIn(1.0);
    double silentSeconds = 0.0, loudSeconds = 0.0;
    for (auto _ : state) {
        double silentBlock = 0.0, loudBlock = 0.0;
        for (int b = 0; b < blocks; ++b) {
            silentBlock += silent.process(0.0f);
            loudBlock += loud.process(0.5f);
        }
        state.SetIterationTime(silentBlock);
        silentSeconds += silentBlock;
        loudSeconds += loudBlock;
    }
    const double audio = static_cast<double>(state.iterations()) * blocks * silent.blockSeconds();
    state.counters["silent%"] = 100.0 * silentSeconds / audio;
    state.counters["loud%"] = 100.0 * loudSeconds / audio;
    state.counters["ratio"] = silentSeconds / loudSeconds;
}

void guardArguments(benchmark::internal::Benchmark* b)
{
    for (int64_t rate : {48000, 384000})
        for (int64_t type : {mirrafex::kEffectPitch, mirrafex::kEffectFilter, mirrafex::kEffectReverb,
                 mirrafex::kEffectDelay, mirrafex::kEffectPhaser})
            b->Args({rate, type});
}

BENCHMARK(BM_GuardTripWorstSubBlock)
    ->ArgNames({"rate", "type"})
    ->Apply(guardArguments)
    ->UseManualTime()
    ->Iterations(12)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrdinaryWorstSubBlock)
    ->ArgNames({"rate", "type"})
    ->Apply(guardArguments)
    ->UseManualTime()
    ->Iterations(12)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_UnitReset, mirrafex::PitchShifter, mirrafex::kEffectPitch)
    ->ArgName("rate")
    ->Arg(48000)
    ->Arg(384000);
BENCHMARK_TEMPLATE(BM_UnitReset, mirrafex::ReverbEffect, mirrafex::kEffectReverb)
    ->ArgName("rate")
    ->Arg(48000)
    ->Arg(384000);
BENCHMARK_TEMPLATE(BM_UnitReset, mirrafex::DelayEffect, mirrafex::kEffectDelay)
    ->ArgName("rate")
    ->Arg(48000)
    ->Arg(384000);
BENCHMARK(BM_OffToDelayWorstSubBlock)
    ->ArgNames({"rate"})
    ->Arg(48000)
    ->Arg(384000)
    ->UseManualTime()
    ->Iterations(12)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SilenceAgainstLoud)
    ->ArgNames({"type"})
    ->DenseRange(mirrafex::kEffectOff, mirrafex::kEffectPhaser)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
