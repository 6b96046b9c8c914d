// What an instance of the plug-in allocates, and when. The engine's buffers belong to instances
// that process audio: hosts and format wrappers make instances that never do (the VST3 wrapper
// makes one for its controller and one when the module loads), and those must stay small. This
// program replaces the global allocator with a counting one.
// GoogleTest comes first: mingw's io.h, which it pulls in, calls strncpy unqualified, and that
// call becomes ambiguous once the framework's headers have put their own strncpy in scope.
#include <gtest/gtest.h>

#include "DistrhoPluginInternal.hpp"
#include "tests/allocation/CountingAllocator.hpp"

#include <memory>

START_NAMESPACE_DISTRHO
namespace {

using mirrafex::test::CountedAllocations;

// A Delay strip plays echoes of up to 2 s, so each of the three strips holds at least that much
// audio once the engine is ready to play.
long long delayLineBytes(double sampleRate)
{
    return static_cast<long long>(2.0 * sampleRate) * static_cast<long long>(sizeof(float));
}

std::unique_ptr<PluginExporter> makePlugin(double sampleRate)
{
    d_nextBufferSize = 512;
    d_nextSampleRate = sampleRate;
    return std::make_unique<PluginExporter>(nullptr, nullptr, nullptr, nullptr);
}

void runBlocks(PluginExporter& plugin, int blocks)
{
    constexpr uint32_t kFrames = 1000;
    static float inL[kFrames], inR[kFrames], outL[kFrames], outR[kFrames];
    for (uint32_t i = 0; i < kFrames; ++i) {
        inL[i] = 0.1f * static_cast<float>(i % 37) / 37.0f;
        inR[i] = -0.2f * static_cast<float>(i % 23) / 23.0f;
    }
    const float* ins[2] = {inL, inR};
    float* outs[2] = {outL, outR};
    for (int b = 0; b < blocks; ++b)
        plugin.run(ins, outs, kFrames);
}

struct RateCase {
    double rate;
    uint32_t latency; // one 120 ms analysis frame
};
constexpr RateCase kRates[] = {{44100.0, 5292}, {48000.0, 5760}, {96000.0, 11520}};

TEST(PluginMemory, ConstructionAllocatesNoEngineBuffersAndActivationAllocatesThemOnce)
{
    for (const RateCase& c : kRates) {
        SCOPED_TRACE(c.rate);
        std::unique_ptr<PluginExporter> plugin;
        {
            const CountedAllocations construction;
            plugin = makePlugin(c.rate);
            EXPECT_LT(construction.bytes(), delayLineBytes(c.rate)) << "the whole construction, below one delay line";
        }
        EXPECT_EQ(plugin->getLatency(), c.latency) << "known before the engine is prepared";
        {
            const CountedAllocations activation;
            plugin->activate();
            EXPECT_GE(static_cast<long long>(activation.largest()), delayLineBytes(c.rate));
            EXPECT_GE(activation.bytes(), 3 * delayLineBytes(c.rate));
        }
        EXPECT_EQ(plugin->getLatency(), c.latency);
        runBlocks(*plugin, 4);
        plugin->deactivate();
        {
            // Hosts switch processing off and on (transport, bypass, offline renders): the buffers
            // stay, so a new start at the same rate allocates nothing.
            const CountedAllocations reactivation;
            plugin->activate();
            EXPECT_EQ(reactivation.count(), 0);
        }
        {
            const CountedAllocations audio;
            runBlocks(*plugin, 4);
            EXPECT_EQ(audio.count(), 0);
        }
    }
}

// An instance that is told its rate but never switched on (the VST3 controller learns the rate
// from the processor) reports the latency for that rate and allocates nothing for the engine.
TEST(PluginMemory, RateChangeOfAnInactiveInstanceOnlyReportsTheLatency)
{
    std::unique_ptr<PluginExporter> plugin = makePlugin(44100.0);
    {
        const CountedAllocations rateChange;
        plugin->setSampleRate(96000.0, true);
        EXPECT_LT(rateChange.bytes(), delayLineBytes(44100.0));
    }
    EXPECT_EQ(plugin->getLatency(), 11520u);
    {
        const CountedAllocations activation;
        plugin->activate();
        EXPECT_GE(activation.bytes(), 3 * delayLineBytes(96000.0)) << "prepared at the new rate";
    }
    EXPECT_EQ(plugin->getLatency(), 11520u);

    // A rate change of an active instance goes through deactivate and activate: the engine plays
    // at the new rate at once.
    plugin->setSampleRate(48000.0, true);
    EXPECT_EQ(plugin->getLatency(), 5760u);
    {
        const CountedAllocations audio;
        runBlocks(*plugin, 2);
        EXPECT_EQ(audio.count(), 0);
    }
    EXPECT_EQ(plugin->getLatency(), 5760u) << "the engine's latency agrees with the one reported";
}

} // namespace
END_NAMESPACE_DISTRHO
