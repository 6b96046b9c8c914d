// The engine as hosts drive it, at every rate hosts use (and odd ones) and every block size they
// send, under random automation that includes values no host should send, type switches on
// every strip, and input with silences and samples that are not finite. Every output sample is
// checked, the audio path must not allocate, and afterwards every effect on every strip must work
// again within a second of sane values.
#include "tests/allocation/CountingAllocator.hpp"
#include "tests/torture/EngineHost.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace mirrafex::torture {
namespace {

constexpr double kStormSeconds = 0.25;
constexpr int kMinStormCalls = 6;
constexpr const char* kTypeNames[] = {"Off", "Pitch", "Filter", "Amp", "Reverb", "Delay", "Phaser"};

TEST(EngineTorture, StormAtEveryRateAndBlockSize)
{
    const uint64_t seed = runSeed();
    Random random(seed);
    long samples = 0, values = 0, hostile = 0;
    for (double rate : kStormRates) {
        for (int size : kStormBlockSizes) {
            EngineHost host(rate, random.next());
            OutputCheck check;
            const long target
                = std::max(static_cast<long>(kStormSeconds * rate), kMinStormCalls * std::max<long>(size, 64));
            long allocations = 0;
            {
                const test::CountedAllocations counted;
                for (long frames = 0, call = 0; frames < target; ++call) {
                    host.automate(random);
                    const int n = nextBlockSize(size, call, random);
                    host.stormBlock(n, check);
                    frames += n;
                }
                allocations = counted.count();
            }
            EXPECT_EQ(allocations, 0) << rate << " Hz, blocks " << blockName(size) << "; " << replayHint(seed);
            EXPECT_TRUE(check.passed()) << rate << " Hz, blocks " << blockName(size) << ": " << check.summary() << "; "
                                        << replayHint(seed);
            samples += check.samples();
            values += host.valuesSent();
            hostile += host.hostileSent();
        }
    }
    std::printf("storm: %zu rates x %zu block sizes, %ld output samples checked, %ld values sent (%ld hostile); %s\n",
        std::size(kStormRates), std::size(kStormBlockSizes), samples, values, hostile, replayHint(seed).c_str());
}

// A storm, then the probe settings of one effect on every strip: one second later the output
// must relate to the input as a fresh engine's does (not stuck dry, not silent, not frozen).
// The storm's input stays within the probe's level: auto gain's detectors take seconds to come
// down from a loud passage to a quiet one by design, and that is not what is measured here.
TEST(EngineTorture, EveryEffectWorksAgainWithinASecondOfSaneValues)
{
    const uint64_t seed = runSeed();
    Random random(seed ^ 0x5EED5EEDULL);
    for (double rate : kStormRates) {
        const size_t frames = static_cast<size_t>((kSettleSeconds + kMeasureSeconds) * rate) + 1;
        for (int type = kEffectOff; type < kNumEffectTypes; ++type) {
            std::vector<float> in[2];
            probeInput(type, rate, frames, in[0], in[1]);
            EngineHost stormed(rate, random.next(), static_cast<float>(kProbeNoisePeak)), fresh(rate, 77);
            OutputCheck check;
            for (long frames = 0; frames < static_cast<long>(0.3 * rate);) {
                stormed.automate(random);
                const int n = random.below(2049);
                stormed.stormBlock(n, check);
                frames += n;
            }
            EXPECT_TRUE(check.passed()) << check.summary();

            Liveness liveness[2];
            EngineHost* hosts[2] = {&stormed, &fresh};
            for (int h = 0; h < 2; ++h) {
                hosts[h]->set(probeSettings(type));
                std::vector<float> out[2];
                hosts[h]->run(in, out, random);
                const size_t latency = static_cast<size_t>(hosts[h]->engine().latencySamples);
                liveness[h] = measureLiveness(in, out, latency, rate);
            }
            const std::string faults = compareLiveness(type, liveness[0], liveness[1]);
            EXPECT_TRUE(faults.empty()) << rate << " Hz, " << kTypeNames[type] << ": " << faults << replayHint(seed);
        }
    }
}

} // namespace
} // namespace mirrafex::torture
