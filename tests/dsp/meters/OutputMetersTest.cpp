#include "dsp/meters/OutputMeters.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace mirrafex {
namespace {

constexpr double kPi = 3.14159265358979323846;

double toDb(double amplitude)
{
    return 20.0 * std::log10(amplitude);
}

// The meters fed as the plug-in feeds them: sub-blocks of at most 256 frames, three strip
// outputs and the stereo output.
class MeterRig {
public:
    explicit MeterRig(double sampleRate, bool wide = true)
        : sampleRate_(sampleRate)
    {
        meters_.prepare(sampleRate);
        meters_.useWideKernels(wide);
        exchange_.addViewer();
    }

    // `strip(s, frame)` and `output(frame)` give the signals; runs `seconds` of them.
    template <typename Strip, typename Output> void run(double seconds, Strip strip, Output output)
    {
        const long frames = std::lround(seconds * sampleRate_);
        float strips[kNumChannels][kMaxSubBlock];
        float left[kMaxSubBlock], right[kMaxSubBlock];
        for (long start = 0; start < frames; start += kMaxSubBlock) {
            const int n = static_cast<int>(std::min<long>(kMaxSubBlock, frames - start));
            for (int i = 0; i < n; ++i) {
                for (int s = 0; s < kNumChannels; ++s)
                    strips[s][i] = strip(s, frame_ + i);
                const std::pair<float, float> lr = output(frame_ + i);
                left[i] = lr.first;
                right[i] = lr.second;
            }
            const float* parts[kNumChannels] = {strips[0], strips[1], strips[2]};
            meters_.process(parts, left, right, n);
            frame_ += n;
        }
    }

    MeterReadings readings() const
    {
        MeterReadings r;
        uint32_t sequence = 0;
        EXPECT_TRUE(exchange_.read(r, sequence));
        return r;
    }
    uint32_t publications() const
    {
        MeterReadings r;
        uint32_t sequence = 0;
        return exchange_.read(r, sequence) ? sequence : 0;
    }

    MeterExchange exchange_;
    OutputMeters meters_ {exchange_};

private:
    double sampleRate_;
    long frame_ = 0;
};

auto silence()
{
    return [](long) { return std::pair<float, float>(0.0f, 0.0f); };
}

// Peak and RMS of a steady sine, against its amplitude A: peak A, RMS A / sqrt(2).
TEST(OutputMeters, SineReadsItsPeakAndRmsWithinATenthOfADecibel)
{
    struct Case {
        double sampleRate;
        double hz;
        double db;
        int strip;
    };
    const Case cases[] = {{48000.0, 997.0, -12.0, 1}, {44100.0, 3001.0, -3.0, 0}, {96000.0, 100.0, -40.0, 2}};
    for (const bool wide : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(wide ? "eight lanes where the processor has them" : "four lanes");
            MeterRig rig(c.sampleRate, wide);
            const double amplitude = std::pow(10.0, c.db / 20.0);
            rig.run(
                3.0,
                [&](int s, long frame) {
                    return s == c.strip
                        ? static_cast<float>(amplitude * std::sin(2.0 * kPi * c.hz * frame / c.sampleRate))
                        : 0.0f;
                },
                silence());
            const MeterReadings r = rig.readings();
            EXPECT_NEAR(toDb(r.stripPeak[c.strip]), c.db, 0.1) << c.sampleRate << " Hz rate, " << c.hz << " Hz";
            EXPECT_NEAR(toDb(r.stripHold[c.strip]), c.db, 0.1) << c.sampleRate;
            EXPECT_NEAR(toDb(r.stripRms[c.strip]), c.db - 10.0 * std::log10(2.0), 0.1) << c.sampleRate;
            for (int s = 0; s < kNumChannels; ++s) {
                if (s != c.strip) {
                    EXPECT_EQ(r.stripPeak[s], 0.0f) << "strip " << s << " is silent";
                }
            }
        }
}

// Correlation of the output channels: +1 for identical, -1 for inverted, about 0 for two
// independent noises; the output's mid and side levels follow from the same sums.
TEST(OutputMeters, CorrelationOfIdenticalInvertedAndIndependentChannels)
{
    struct Case {
        const char* name;
        float rightFromLeft; // R = k * L + (1 - |k|) * independent noise
        double correlation;
        double tolerance;
    };
    const Case cases[]
        = {{"identical", 1.0f, 1.0, 1e-4}, {"inverted", -1.0f, -1.0, 1e-4}, {"independent", 0.0f, 0.0, 0.05}};
    for (const bool wide : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(wide ? "eight lanes where the processor has them" : "four lanes");
            std::mt19937 random(7);
            std::normal_distribution<float> noise(0.0f, 0.1f);
            std::vector<std::pair<float, float>> signal(48000 * 2);
            for (auto& lr : signal) {
                const float l = noise(random);
                const float independent = noise(random);
                lr = {l, c.rightFromLeft * l + (1.0f - std::fabs(c.rightFromLeft)) * independent};
            }
            MeterRig rig(48000.0, wide);
            rig.run(
                2.0, [](int, long) { return 0.0f; }, [&](long frame) { return signal[static_cast<size_t>(frame)]; });
            const MeterReadings r = rig.readings();
            EXPECT_NEAR(r.correlation, c.correlation, c.tolerance) << c.name;
            // Noise of 0.1 RMS: (L + R) / 2 and (L - R) / 2.
            if (c.rightFromLeft > 0.0f) {
                EXPECT_NEAR(r.outputMidRms, 0.1, 0.01) << c.name;
                EXPECT_LT(r.outputSideRms, 1e-4) << c.name;
            } else if (c.rightFromLeft < 0.0f) {
                EXPECT_LT(r.outputMidRms, 1e-4) << c.name;
                EXPECT_NEAR(r.outputSideRms, 0.1, 0.01) << c.name;
            } else {
                EXPECT_NEAR(r.outputMidRms, 0.1 / std::sqrt(2.0), 0.01) << c.name;
                EXPECT_NEAR(r.outputSideRms, 0.1 / std::sqrt(2.0), 0.01) << c.name;
            }
        }
}

TEST(OutputMeters, SilenceReadsNoCorrelation)
{
    MeterRig rig(48000.0);
    rig.run(
        1.0, [](int, long) { return 0.0f; }, silence());
    const MeterReadings r = rig.readings();
    EXPECT_EQ(r.correlation, 0.0f);
    EXPECT_EQ(r.outputMidRms, 0.0f);
    EXPECT_EQ(r.stripRms[1], 0.0f);
}

// About 30 readings a second while an editor looks, none while none does.
TEST(OutputMeters, PublishesAboutThirtyTimesASecondOnlyWhileWatched)
{
    MeterRig rig(44100.0);
    rig.exchange_.removeViewer();
    rig.run(
        1.0, [](int, long) { return 0.5f; }, silence());
    EXPECT_EQ(rig.publications(), 0u);
    rig.exchange_.addViewer();
    rig.run(
        2.0, [](int, long) { return 0.5f; }, silence());
    EXPECT_NEAR(static_cast<double>(rig.publications()), 60.0, 1.0);
}

// A burst, then silence: the hold keeps the burst's level for its hold time and then follows
// the peak, which falls at its rate. A hold reset clears the hold at the next reading.
TEST(OutputMeters, PeakFallsAtItsRateAndTheHoldWaitsBeforeFollowing)
{
    const double rate = 48000.0;
    MeterRig rig(rate);
    const auto burst = [](int, long) { return 0.5f; };
    const auto quiet = [](int, long) { return 0.0f; };
    rig.run(0.2, burst, silence());
    rig.run(1.0, quiet, silence());
    MeterReadings r = rig.readings();
    EXPECT_NEAR(toDb(r.stripPeak[0]), toDb(0.5) - OutputMeters::kPeakFallDbPerSecond, 1.0);
    EXPECT_NEAR(toDb(r.stripHold[0]), toDb(0.5), 1e-3) << "within the hold time";
    rig.run(1.0, quiet, silence());
    r = rig.readings();
    EXPECT_NEAR(toDb(r.stripPeak[0]), toDb(0.5) - 2.0 * OutputMeters::kPeakFallDbPerSecond, 1.0);
    EXPECT_NEAR(toDb(r.stripHold[0]), toDb(r.stripPeak[0]), 1.0) << "after the hold time it follows the peak";

    rig.run(0.2, burst, silence());
    rig.exchange_.requestHoldReset();
    rig.run(0.1, quiet, silence());
    r = rig.readings();
    EXPECT_LT(r.stripHold[0], 0.5f * 0.9f);
}

// Opening the editor again starts the meters afresh rather than from what they showed before.
TEST(OutputMeters, StartAfreshWhenWatchedAgain)
{
    MeterRig rig(48000.0);
    rig.run(
        0.5, [](int, long) { return 0.9f; }, silence());
    rig.exchange_.removeViewer();
    rig.run(
        0.5, [](int, long) { return 0.9f; }, silence());
    rig.exchange_.addViewer();
    rig.run(
        0.05, [](int, long) { return 0.01f; }, silence());
    EXPECT_NEAR(rig.readings().stripHold[0], 0.01f, 1e-6f);
}

} // namespace
} // namespace mirrafex
