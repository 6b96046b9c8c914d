// One thread sets parameters (values no host should send among them) and saves and restores the
// state, reading every parameter and writing it back as the format wrappers do, while another
// thread processes audio through the plug-in class. Built with ThreadSanitizer (the test
// command's thread variant), any memory the two threads share without synchronisation is
// reported; in the other builds the test checks that the output stays finite.
// GoogleTest comes first: mingw's io.h, which it pulls in, calls strncpy unqualified, and that
// call becomes ambiguous once the framework's headers have put their own strncpy in scope.
#include <gtest/gtest.h>

#include "DistrhoPluginInternal.hpp"
#include "plugin/model/ParamSpecs.hpp"
#include "tests/torture/TortureSupport.hpp"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

START_NAMESPACE_DISTRHO
namespace {

constexpr uint32_t kBlock = 512;
constexpr auto kRunTime = std::chrono::milliseconds(600);

TEST(ThreadRace, ParametersAndStateWhileProcessing)
{
    d_nextBufferSize = kBlock;
    d_nextSampleRate = 48000.0;
    PluginExporter plugin(nullptr, nullptr, nullptr, nullptr);
    plugin.activate();

    std::atomic<bool> stop {false};
    std::atomic<long> blocks {0};
    std::atomic<long> broken {0};
    std::thread audio([&] {
        std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
        mirrafex::torture::StormInput input(7);
        const float* ins[2] = {inL.data(), inR.data()};
        float* outs[2] = {outL.data(), outR.data()};
        while (!stop.load()) {
            input.fill(inL.data(), inR.data(), kBlock);
            plugin.run(ins, outs, kBlock);
            for (uint32_t i = 0; i < kBlock; ++i)
                broken += !std::isfinite(outL[i]) || !std::isfinite(outR[i]);
            ++blocks;
        }
    });

    const uint64_t seed = mirrafex::torture::runSeed();
    mirrafex::torture::Random random(seed);
    const uint32_t count = plugin.getParameterCount();
    std::vector<float> saved(count);
    long rounds = 0;
    const auto end = std::chrono::steady_clock::now() + kRunTime;
    while (std::chrono::steady_clock::now() < end || blocks.load() < 20) {
        for (int changes = 0; changes < 8; ++changes) {
            const int index = random.below(static_cast<int>(count));
            plugin.setParameterValue(static_cast<uint32_t>(index), mirrafex::torture::stormValue(random, index));
        }
        for (uint32_t index = 0; index < count; ++index)
            saved[index] = plugin.getParameterValue(index);
        plugin.setState("preset_name", rounds % 2 ? "Warm Room" : "Init");
        plugin.setState("ui_scale", "1.25");
        for (uint32_t index = 0; index < count; ++index)
            plugin.setParameterValue(index, saved[index]);
        ++rounds;
    }
    stop = true;
    audio.join();

    EXPECT_GT(rounds, 0);
    EXPECT_GE(blocks.load(), 20);
    EXPECT_EQ(broken.load(), 0) << mirrafex::torture::replayHint(seed);
}

} // namespace
END_NAMESPACE_DISTRHO
