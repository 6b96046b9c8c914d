/*
 * Implements the harness helpers declared in TortureSupport.hpp: a seeded random stream, host
 * block sizing, storm values and storm input, the per-sample output check, and the probe used to
 * judge recovery. The tests pass the same Random to these helpers by reference, so the order of
 * calls decides every value drawn, and the same seed replays the same run. For recovery,
 * probeSettings and probeInput drive a stormed engine and a fresh one. measureLiveness reduces
 * each output to residual, level and movement figures, and compareLiveness turns the differences
 * between the two into a fault text.
 */
#include "tests/torture/TortureSupport.hpp"

#include "plugin/model/ParamSpecs.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>

namespace mirrafex::torture {

// The state advances by a fixed increment on each call, so equal seeds give equal sequences.
uint64_t Random::next()
{
    // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double Random::uniform()
{
    // The top 53 bits are scaled by 2^-53, giving a double in [0, 1) that never reaches 1, so
    // below(n) yields 0..n-1.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

std::string blockName(int size)
{
    return size == kVariable ? "variable" : size == kFlushOnly ? "flush-only" : std::to_string(size);
}

int nextBlockSize(int size, long call, Random& random)
{
    // Flush-only alternates: call 0 gives 0 frames, call 1 gives 64, call 2 gives 0, and so on.
    if (size == kFlushOnly)
        return call % 2 == 0 ? 0 : 64;
    if (size != kVariable)
        return size;
    // Variable sizes give 10% empty calls, then half short blocks of 1..64 and half
    // 0..kMaxHostBlock, so 0 can also come from the last branch.
    if (random.chance(0.1))
        return 0;
    return random.chance(0.5) ? 1 + random.below(64) : random.below(kMaxHostBlock + 1);
}

uint64_t runSeed()
{
    // The static lambda runs once, so every test in the process shares one seed and one replay
    // hint; strtoull yields 0 for text it cannot parse.
    static const uint64_t seed = [] {
        if (const char* text = std::getenv("MIRRAFEX_TORTURE_SEED"))
            return static_cast<uint64_t>(std::strtoull(text, nullptr, 10));
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device()
            ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    return seed;
}

std::string replayHint(uint64_t seed)
{
    return "seed " + std::to_string(seed) + " (replay with MIRRAFEX_TORTURE_SEED=" + std::to_string(seed) + ")";
}

float stormValue(Random& random, int index)
{
    const ParamSpec& spec = paramSpec(index);
    // With one roll, below 0.15 gives a hostile value, 0.15..0.25 a value just outside the range,
    // and the rest a value inside it. For a range of 0..100, the outside case lands in (100, 200]
    // or [-100, 0).
    const double roll = random.uniform();
    if (roll < 0.15)
        return kHostileValues[random.below(static_cast<int>(std::size(kHostileValues)))];
    const double span = static_cast<double>(spec.max) - spec.min;
    if (roll < 0.25) // just outside the range
        return static_cast<float>(
            random.chance(0.5) ? spec.max + random.between(0.0, span) : spec.min - random.between(0.0, span));
    return static_cast<float>(spec.min + span * random.uniform());
}

double stormNormalized(Random& random)
{
    // 15% of the values are hostile, which includes values above 1, values below 0 and NaN; the
    // rest are uniform in [0, 1).
    if (random.chance(0.15))
        return kHostileNormalized[random.below(static_cast<int>(std::size(kHostileNormalized)))];
    return random.uniform();
}

void OutputCheck::check(const float* samples, int n, float bound)
{
    for (int i = 0; i < n; ++i) {
        const float x = samples[i];
        const bool nonFinite = !std::isfinite(x);
        // The three counts are exclusive, and subnormal and over-bound are only judged on finite
        // samples, so a NaN is counted once as not finite.
        const bool subnormal = !nonFinite && std::fpclassify(x) == FP_SUBNORMAL;
        const bool overBound = !nonFinite && std::fabs(x) > bound;
        nonFinite_ += nonFinite;
        subnormal_ += subnormal;
        overBound_ += overBound;
        if ((nonFinite || subnormal || overBound) && firstIndex_ < 0) {
            // samples_ accumulates across calls, so the index is the position in everything
            // checked so far, with left and right blocks counted in the order the caller passes
            // them.
            firstIndex_ = samples_ + i;
            firstValue_ = x;
            firstBound_ = bound;
        }
    }
    samples_ += n;
}

std::string OutputCheck::summary() const
{
    std::string text = std::to_string(samples_) + " samples: " + std::to_string(nonFinite_) + " not finite, "
        + std::to_string(subnormal_) + " subnormal, " + std::to_string(overBound_) + " over the bound";
    if (firstIndex_ >= 0)
        text += "; first: sample " + std::to_string(firstIndex_) + " = " + std::to_string(firstValue_) + " (bound "
            + std::to_string(firstBound_) + ")";
    return text;
}

void StormInput::fill(float* left, float* right, int n)
{
    for (int i = 0; i < n; ++i) {
        // During a silence no random numbers are drawn, and the countdown just consumes samples.
        if (silence_ > 0) {
            --silence_;
            left[i] = right[i] = 0.0f;
            continue;
        }
        // Each sample has a 1e-4 chance of starting a silence of up to 47999 samples, and a 1e-3
        // chance of moving the level to a uniform value below peak_.
        if (random_.chance(1e-4))
            silence_ = random_.below(48000);
        if (random_.chance(1e-3))
            level_ = peak_ * static_cast<float>(random_.uniform());
        left[i] = level_ * static_cast<float>(random_.between(-1.0, 1.0));
        right[i] = level_ * static_cast<float>(random_.between(-1.0, 1.0));
        if (random_.chance(1e-4))
            (random_.chance(0.5) ? left : right)[i] = kHostileValues[random_.below(3)];
    }
}

namespace {

// Strip s of the probe settings: the values per strip (Side L, Mid, Side R).
struct ProbeControl {
    int type;
    int control; // -1: the mix
    float value[kNumChannels];
};

// Each entry sets one control of its type, value[block] going to Side L, Mid and Side R in turn.
constexpr ProbeControl kProbeControls[] = {
    {kEffectPitch, 0, {12.0f, 7.0f, -5.0f}},
    {kEffectFilter, 0, {400.0f, 500.0f, 600.0f}},
    {kEffectFilter, 1, {0.0f, 0.0f, 0.0f}},
    {kEffectFilter, 2, {1.0f, 1.0f, 1.0f}}, // low-pass
    {kEffectAmp, 0, {36.0f, 30.0f, 24.0f}},
    {kEffectAmp, 2, {0.0f, 0.0f, 0.0f}},
    {kEffectReverb, 1, {10.0f, 20.0f, 30.0f}},
    {kEffectDelay, 0, {40.0f, 50.0f, 60.0f}},
    {kEffectDelay, 1, {40.0f, 40.0f, 40.0f}},
    {kEffectPhaser, 0, {4.0f, 5.0f, 6.0f}},
    {kEffectPhaser, 1, {100.0f, 100.0f, 100.0f}},
    {kEffectPhaser, 2, {50.0f, 50.0f, 50.0f}},
};

double energy(const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return sum;
}

double decibels(double ratio)
{
    return ratio > 0.0 ? 10.0 * std::log10(ratio) : -400.0;
}

} // namespace

std::vector<std::pair<int, float>> probeSettings(int type)
{
    std::vector<std::pair<int, float>> settings;
    for (int index = 0; index < kNumParams; ++index)
        settings.emplace_back(index, defaultParamValue(index));
    for (int block = 0; block < kNumChannels; ++block) {
        settings[static_cast<size_t>(blockParamIndex(block, kPosEffect))].second = static_cast<float>(type);
        if (type != kEffectOff)
            settings[static_cast<size_t>(blockParamIndex(block, mixPosition(type)))].second = 100.0f;
        for (const ProbeControl& c : kProbeControls)
            if (c.type == type)
                settings[static_cast<size_t>(blockParamIndex(block, controlPosition(type, c.control)))].second
                    = c.value[block];
    }
    return settings;
}

void probeInput(int type, double sampleRate, size_t frames, std::vector<float>& left, std::vector<float>& right)
{
    // The fixed seed gives the stormed and fresh runs identical input.
    Random random(2024);
    left.resize(frames);
    right.resize(frames);
    const double tone = type == kEffectPhaser ? 0.2 : 0.0;
    // This is the phase increment per sample of a 700 Hz sine at this rate.
    const double step = 2.0 * 3.141592653589793 * 700.0 / sampleRate;
    for (size_t i = 0; i < frames; ++i) {
        left[i] = static_cast<float>(
            kProbeNoisePeak * random.between(-1.0, 1.0) + tone * std::sin(step * static_cast<double>(i)));
        right[i] = static_cast<float>(kProbeNoisePeak * random.between(-1.0, 1.0));
    }
}

Liveness measureLiveness(
    const std::vector<float> in[2], const std::vector<float> fullOut[2], size_t latency, double sampleRate)
{
    const size_t settle = static_cast<size_t>(kSettleSeconds * sampleRate);
    const size_t n = static_cast<size_t>(kMeasureSeconds * sampleRate);
    std::vector<float> out[2], dry[2];
    for (int c = 0; c < 2; ++c) {
        out[c].assign(
            fullOut[c].begin() + static_cast<long>(settle), fullOut[c].begin() + static_cast<long>(settle + n));
        // Output sample settle+i is paired with input sample settle-latency+i, undoing the
        // reported latency; this needs latency <= settle.
        dry[c].assign(in[c].begin() + static_cast<long>(settle - latency),
            in[c].begin() + static_cast<long>(settle - latency + n));
    }
    Liveness result;
    const size_t window = std::max<size_t>(1, static_cast<size_t>(0.01 * sampleRate));
    for (int c = 0; c < 2; ++c) {
        const double outEnergy = energy(out[c], 0, n), dryEnergy = energy(dry[c], 0, n);
        double cross = 0.0;
        for (size_t i = 0; i < n; ++i)
            cross += static_cast<double>(out[c][i]) * dry[c][i];
        // This is the squared normalized correlation. For out = 0.5·dry, cross = 0.5E and
        // outEnergy = 0.25E, so the result is 0.25E²/(0.25E·E) = 1 and the residual is 0. A silent
        // output or input counts as fully correlated.
        const double correlated = outEnergy > 0.0 && dryEnergy > 0.0 ? cross * cross / (outEnergy * dryEnergy) : 1.0;
        result.residual[c] = 1.0 - correlated;
        result.levelDb[c] = decibels(outEnergy / dryEnergy);
        std::vector<double> levels;
        // At 48 kHz a window is 480 samples, and 0.5 s gives 100 windows; each level is the mean
        // power per sample in dB, and movementDb is their standard deviation.
        for (size_t start = 0; start + window <= n; start += window)
            levels.push_back(decibels(energy(out[c], start, start + window) / static_cast<double>(window)));
        double mean = 0.0, spread = 0.0;
        for (double level : levels)
            mean += level / static_cast<double>(levels.size());
        for (double level : levels)
            spread += (level - mean) * (level - mean) / static_cast<double>(levels.size());
        result.movementDb[c] = std::sqrt(spread);
    }
    return result;
}

std::string compareLiveness(int type, const Liveness& stormed, const Liveness& fresh)
{
    std::string faults;
    const char* names[2] = {"left", "right"};
    for (int c = 0; c < 2; ++c) {
        const std::string channel = names[c];
        // Auto gain's detectors (300 ms) may still be coming down from the storm's levels.
        if (!(std::fabs(stormed.levelDb[c] - fresh.levelDb[c]) <= 12.0))
            faults += channel + " level " + std::to_string(stormed.levelDb[c]) + " dB against "
                + std::to_string(fresh.levelDb[c]) + " dB fresh; ";
        // A strip stuck dry takes a quarter or more of a channel's residual away.
        const double tolerance = 0.1 * std::max(fresh.residual[c], 0.05) + 0.02;
        // For example, a fresh residual of 0.5 allows 0.07, while a fresh residual of 0.01 is
        // floored at 0.05 and allows 0.025.
        if (!(std::fabs(stormed.residual[c] - fresh.residual[c]) <= tolerance))
            faults += channel + " residual " + std::to_string(stormed.residual[c]) + " against "
                + std::to_string(fresh.residual[c]) + " fresh; ";
        // Only the Phaser is judged on movement: after the storm it must vary at least half as
        // much as the fresh one.
        if (type == kEffectPhaser && !(stormed.movementDb[c] >= 0.5 * fresh.movementDb[c]))
            faults += channel + " movement " + std::to_string(stormed.movementDb[c]) + " dB against "
                + std::to_string(fresh.movementDb[c]) + " dB fresh; ";
    }
    return faults;
}

} // namespace mirrafex::torture
