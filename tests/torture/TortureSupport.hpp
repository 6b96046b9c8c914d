// Shared pieces of the host-torture harness: a random source whose seed is printed so that a
// failure can be replayed, the values a careless or broken host sends, the checks every output
// sample must pass, and the measurements that tell a working effect from one stuck dry or frozen.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace mirrafex::torture {

class Random {
public:
    explicit Random(uint64_t seed)
        : state_(seed)
    {
    }
    uint64_t next();
    double uniform(); // 0 <= x < 1
    int below(int n) { return static_cast<int>(uniform() * n); }
    bool chance(double p) { return uniform() < p; }
    double between(double low, double high) { return low + (high - low) * uniform(); }

private:
    uint64_t state_;
};

// The rates of the storms (the usual ones, and odd ones below and inside the supported range)
// and the host block sizes: 0 stands for calls without audio between 64-frame blocks (parameter
// flushes), -1 for a random size in every call.
inline constexpr double kStormRates[]
    = {22050, 44100, 48000, 88200, 96000, 192000, 384000, 1234.5678, 12345.678, 123456.78};
inline constexpr int kFlushOnly = 0;
inline constexpr int kVariable = -1;
inline constexpr int kStormBlockSizes[] = {kFlushOnly, 1, 2, 3, 17, 64, 256, 1024, 4096, 16384, kVariable};
inline constexpr int kMaxHostBlock = 16384;
std::string blockName(int size);
// The size of host call number `call` of a storm with block size `size`.
int nextBlockSize(int size, long call, Random& random);

// The seed of this run: MIRRAFEX_TORTURE_SEED when set (to replay a failure), else a new one.
uint64_t runSeed();
// How to replay a run, for failure messages: "seed N (replay with MIRRAFEX_TORTURE_SEED=N)".
std::string replayHint(uint64_t seed);

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Values no host should send, and some do: not numbers, infinities, absurd magnitudes, a
// subnormal, and plain numbers far outside every range.
inline constexpr float kHostileValues[] = {std::numeric_limits<float>::quiet_NaN(), kInfinity, -kInfinity, 1e30f,
    -1e30f, FLT_MAX, -FLT_MAX, 1e-40f, 1e6f, -1e6f, -1.0f};
inline constexpr double kHostileNormalized[] = {std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e30, -1e30, 1.5, -0.5};

// A raw value for parameter `index` as the storm sends it: mostly inside the declared range,
// now and then just outside it or one of the hostile values.
float stormValue(Random& random, int index);
// A normalized (0..1) value as a VST3 host sends it, now and then a hostile one.
double stormNormalized(Random& random);

// Every output sample must be finite, not subnormal and within a bound.
class OutputCheck {
public:
    void check(const float* samples, int n, float bound);
    bool passed() const { return nonFinite_ == 0 && subnormal_ == 0 && overBound_ == 0; }
    long samples() const { return samples_; }
    // The counts of each kind of failure and the first one found.
    std::string summary() const;

private:
    long samples_ = 0;
    long nonFinite_ = 0;
    long subnormal_ = 0;
    long overBound_ = 0;
    // The first failing sample (kept as numbers: checking must not allocate on the audio path's
    // side of the harness).
    long firstIndex_ = -1;
    float firstValue_ = 0.0f;
    float firstBound_ = 0.0f;
};

// No input sample of the storms is louder.
inline constexpr float kStormInputPeak = 1.0f;

// Stereo input for the storms: noise at a level that changes now and then, stretches of digital
// silence, and now and then a sample that is not finite.
class StormInput {
public:
    // `peak`: the loudest level the input reaches (noise at a level that jumps now and then).
    explicit StormInput(uint64_t seed, float peak = kStormInputPeak)
        : random_(seed)
        , peak_(peak)
        , level_(std::min(0.3f, peak))
    {
    }
    void fill(float* left, float* right, int n);

private:
    Random random_;
    float peak_;
    float level_;
    int silence_ = 0;
};

// The probe input's noise peak on each channel.
inline constexpr double kProbeNoisePeak = 0.15;

// Raw values (index, value) that make effect `type`'s work plain to measure on every strip,
// slightly different per strip so that the sides do not link; every other parameter at its
// default.
std::vector<std::pair<int, float>> probeSettings(int type);
// The probe input for effect `type`: independent noise on both channels, deterministic. For the
// Phaser also a 700 Hz tone on the left (so mid and side both carry it), whose level follows the
// moving notches. (Other effects get no tone: a delay still gliding to its new time would turn
// the tone's phase, and with it every measure, by a fraction of a millisecond.)
void probeInput(int type, double sampleRate, size_t frames, std::vector<float>& left, std::vector<float>& right);

// How an output window relates to the input it came from: per channel, the share of the
// output's energy that does not correlate with the dry input (0 when stuck dry), the level
// against the dry input in dB, and the spread of the level over 10 ms windows in dB (a moving
// phaser varies, a frozen one does not).
struct Liveness {
    double residual[2] = {};
    double levelDb[2] = {};
    double movementDb[2] = {};
};
// Of a run of the probe input `in` that produced `out` with `latency`, the window after
// kSettleSeconds against the input that came out in it.
Liveness measureLiveness(
    const std::vector<float> in[2], const std::vector<float> out[2], size_t latency, double sampleRate);
// Empty when the output after the storm works like a fresh one's, else what differs.
std::string compareLiveness(int type, const Liveness& stormed, const Liveness& fresh);

inline constexpr double kSettleSeconds = 1.0; // sane values held this long before the measurement
inline constexpr double kMeasureSeconds = 0.5;

} // namespace mirrafex::torture
