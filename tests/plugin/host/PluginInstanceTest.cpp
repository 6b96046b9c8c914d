// Drives MirrafexPlugin through the framework's own plug-in wrapper class, as every format
// wrapper does, without a host.
// GoogleTest comes first: mingw's io.h, which it pulls in, calls strncpy unqualified, and that
// call becomes ambiguous once the framework's headers have put their own strncpy in scope.
#include <gtest/gtest.h>

#include "DistrhoPluginInternal.hpp"
#include "dsp/engine/MidSideEngine.hpp"
#include "plugin/link/InstanceRegistry.hpp"

#include <cmath>
#include <vector>

START_NAMESPACE_DISTRHO
namespace {

PluginExporter makePlugin(double sampleRate)
{
    d_nextBufferSize = 1000;
    d_nextSampleRate = sampleRate;
    return PluginExporter(nullptr, nullptr, nullptr, nullptr);
}

TEST(PluginInstance, ReportsLatencyAfterConstructionAndRateChange)
{
    PluginExporter plugin = makePlugin(44100.0);
    EXPECT_EQ(plugin.getLatency(), 5292u);
    plugin.setSampleRate(96000.0, true);
    EXPECT_EQ(plugin.getLatency(), 11520u);
}

TEST(PluginInstance, StoresRawValuesAndDeclaresTheStates)
{
    PluginExporter plugin = makePlugin(48000.0);
    ASSERT_EQ(plugin.getParameterCount(), 86u);
    plugin.setParameterValue(4, 2.4f);
    EXPECT_EQ(plugin.getParameterValue(4), 2.4f);
    plugin.setParameterValue(39, 1e6f);
    EXPECT_EQ(plugin.getParameterValue(39), 1e6f);
    EXPECT_EQ(plugin.getStateCount(), 2u);
    EXPECT_STREQ(plugin.getStateKey(0), "ui_scale");
    EXPECT_STREQ(plugin.getStateDefaultValue(1), "Init");
}

// A host block of 1000 frames must sound exactly like the engine fed 256 + 256 + 256 + 232.
TEST(PluginInstance, HostBlocksAreCutIntoSubBlocksOf256)
{
    PluginExporter plugin = makePlugin(48000.0);
    mirrafex::MidSideEngine engine;
    const uint32_t delayEffect = 31, delayTime = 51;
    plugin.setParameterValue(delayEffect, 5.0f);
    plugin.setParameterValue(delayTime, 10.0f);
    engine.params[delayEffect] = 5.0f;
    engine.params[delayTime] = 10.0f;
    plugin.activate();
    engine.prepare(48000.0);

    const uint32_t frames = 1000;
    std::vector<float> inL(frames), inR(frames), outL(frames), outR(frames);
    for (uint32_t i = 0; i < frames; ++i) {
        inL[i] = static_cast<float>((i * 37) % 101) / 101.0f - 0.5f;
        inR[i] = static_cast<float>((i * 53) % 97) / 97.0f - 0.5f;
    }
    std::vector<float> expectL(frames), expectR(frames);
    for (int pass = 0; pass < 8; ++pass) {
        const float* ins[2] = {inL.data(), inR.data()};
        float* outs[2] = {outL.data(), outR.data()};
        plugin.run(ins, outs, frames);
        uint32_t offset = 0;
        for (uint32_t chunk : {256u, 256u, 256u, 232u}) {
            engine.process(inL.data() + offset, inR.data() + offset, expectL.data() + offset, expectR.data() + offset,
                static_cast<int>(chunk));
            offset += chunk;
        }
        ASSERT_EQ(outL, expectL) << pass;
        ASSERT_EQ(outR, expectR) << pass;
    }
}

TEST(PluginInstance, EmptyRunLeavesOutputsUntouched)
{
    PluginExporter plugin = makePlugin(48000.0);
    plugin.activate();
    float l = 7.0f, r = 9.0f;
    const float* ins[2] = {&l, &r};
    float* outs[2] = {&l, &r};
    plugin.run(ins, outs, 0);
    EXPECT_EQ(l, 7.0f);
    EXPECT_EQ(r, 9.0f);
    EXPECT_EQ(plugin.getLatency(), 5760u);
}

// The editor asks for the instance by a state key the plug-in does not declare: the instance
// offers its link under the editor's token, the chunk a host saves does not change, and the
// meters measure the strips only while the editor watches.
TEST(PluginInstance, OffersItsLinkToTheEditorThatAsksAndMetersWhileWatched)
{
    PluginExporter plugin = makePlugin(48000.0);
    plugin.setParameterValue(31, 3.0f); // Amp on the mid
    plugin.activate();
    EXPECT_FALSE(plugin.wantStateKey(mirrafex::kEditorLinkKey)) << "never stored or saved";
    plugin.setState(mirrafex::kEditorLinkKey, "424242");
    plugin.setState(mirrafex::kEditorLinkKey, "not a token");
    const auto links = mirrafex::InstanceRegistry::find(424242);
    ASSERT_EQ(links.size(), 1u);
    mirrafex::MeterExchange& meters = links[0]->meters;

    const uint32_t frames = 1024;
    std::vector<float> inL(frames), inR(frames), outL(frames), outR(frames);
    for (uint32_t i = 0; i < frames; ++i)
        inL[i] = inR[i] = 0.25f * static_cast<float>(std::sin(0.05 * i)); // a mono input: mid only
    const float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    const auto runSeconds = [&](double seconds) {
        for (int block = 0; block < static_cast<int>(seconds * 48000.0 / frames); ++block)
            plugin.run(ins, outs, frames);
    };
    mirrafex::MeterReadings readings;
    uint32_t sequence = 0;
    runSeconds(0.5);
    EXPECT_FALSE(meters.read(readings, sequence)) << "no editor watches: nothing measured";

    meters.addViewer();
    runSeconds(0.5 + 0.12); // past the plug-in's latency
    ASSERT_TRUE(meters.read(readings, sequence));
    EXPECT_NEAR(static_cast<double>(sequence), 0.62 * 30.0, 1.0);
    EXPECT_GT(readings.stripRms[1], 0.01f) << "the mid strip plays";
    EXPECT_EQ(readings.stripPeak[0], 0.0f) << "the sides are silent";
    EXPECT_EQ(readings.stripPeak[2], 0.0f);
    EXPECT_GT(readings.correlation, 0.99f) << "a mono output";
    meters.removeViewer();
    mirrafex::InstanceRegistry::withdraw(424242);
}

} // namespace
END_NAMESPACE_DISTRHO
