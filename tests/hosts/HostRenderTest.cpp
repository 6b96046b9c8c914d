// The plug-in in a real, independent host (JUCE's VST3 and LV2 hosting, run as separate
// processes): it loads as stereo with the plug-in's latency, renders exactly what the offline
// renderer renders once the latency is accounted for, and a state saved by one process restores
// the same sound in another.
#include "tests/hosts/HostTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

constexpr int kRate = 44100;
constexpr int kLatencyAt44k = 5292; // trunc(0.12 * 44100)
constexpr int kInputFrames = kRate * 3 / 2;

struct Format {
    const char* name;
    std::string plugin;
    const char* inputBusName; // each format names its buses its own way
};
const Format kFormats[] = {{"vst3", MIRRAFEX_VST3_BUNDLE, "Audio Input"}, {"lv2", MIRRAFEX_LV2_URI, "Stereo"}};

// Amp in the mid strip and delays on both sides, all through linear ranges at values a
// normalized host value reaches exactly: (normalized for the host, symbol=plain for the renderer).
const std::pair<const char*, const char*> kSettings[] = {
    {"Mid Effect=0.5", "mid_effect=3"},
    {"Mid Amp Drive=0.5", "mid_amp_drive=18"},
    {"Mid Volume=0.5", "mid_volume=-24"},
    {"Side L Effect=0.8333333", "side_l_effect=5"},
    {"Side R Effect=0.8333333", "side_r_effect=5"},
    {"Side L Delay Feedback=0.5", "side_l_delay_feedback=47.5"},
    {"Side R Delay Feedback=0.5", "side_r_delay_feedback=47.5"},
    {"Side L Delay Mix=0.5", "side_l_delay_mix=50"},
    {"Side R Delay Mix=0.5", "side_r_delay_mix=50"},
};

using namespace mirrafex::hosttest;

std::string workDir()
{
    std::filesystem::create_directories(MIRRAFEX_HOST_TEST_DIR);
    return MIRRAFEX_HOST_TEST_DIR;
}

std::string workPath(const std::string& name)
{
    return workDir() + "/" + name;
}

std::string run(const std::string& command, int* status)
{
    return mirrafex::hosttest::run(command, workDir(), status);
}

std::string hostCommand(const std::string& arguments)
{
    return std::string("LV2_PATH=") + MIRRAFEX_LV2_PATH + " " + MIRRAFEX_JUCE_HOST + " " + arguments;
}

const std::string& inputFile()
{
    static const std::string path = writeTestSignal(workDir(), kInputFrames, kRate);
    return path;
}

std::string hostSettings()
{
    std::string arguments;
    for (const auto& setting : kSettings)
        arguments += " --set " + quoted(setting.first);
    return arguments;
}

// Renders through the host; extra holds further options (settings, states).
Stereo hostRender(const Format& format, const std::string& output, const std::string& extra)
{
    int status = 0;
    const std::string log = run(hostCommand(std::string("render ") + format.name + " " + quoted(format.plugin) + " "
                                    + quoted(inputFile()) + " " + quoted(output) + extra),
        &status);
    EXPECT_EQ(status, 0) << log;
    return readWav(output);
}

class JuceHost : public ::testing::TestWithParam<Format> { };

TEST_P(JuceHost, LoadsAsStereoWithThePluginLatency)
{
    const Format& format = GetParam();
    const struct {
        int rate;
        int latency;
    } rates[] = {{44100, kLatencyAt44k}, {96000, 11520}};
    for (const auto& r : rates) {
        int status = 0;
        const std::string info = run(hostCommand(std::string("info ") + format.name + " " + quoted(format.plugin)
                                         + " --rate " + std::to_string(r.rate)),
            &status);
        ASSERT_EQ(status, 0) << info;
        EXPECT_NE(info.find("input buses: 1\n"), std::string::npos) << info;
        EXPECT_NE(info.find("output buses: 1\n"), std::string::npos) << info;
        EXPECT_NE(info.find(std::string("input bus 0: ") + format.inputBusName + ", 2 channels"), std::string::npos)
            << info;
        EXPECT_NE(info.find(", 2 channels, Stereo\n"), std::string::npos) << info;
        EXPECT_EQ(info.find("channels, Mono"), std::string::npos) << info;
        EXPECT_NE(info.find("latency: " + std::to_string(r.latency) + "\n"), std::string::npos) << info;
        EXPECT_NE(info.find("parameters: 86\n"), std::string::npos) << info;
        EXPECT_NE(info.find(": Mid Filter Cutoff = "), std::string::npos) << info;
    }
}

TEST_P(JuceHost, RenderEqualsTheOfflineRendererAfterTheLatency)
{
    const Format& format = GetParam();
    const Stereo hosted = hostRender(format, workPath(std::string("render-") + format.name + ".wav"), hostSettings());

    // The host sets parameters on a prepared plug-in, so they arrive with its first block: for the
    // renderer that is automation at time 0 (not -s, which sets them before preparing).
    std::string rendererArguments = " -q -c -b 512 --seed 1";
    for (const auto& setting : kSettings)
        rendererArguments += std::string(" -a 0:") + setting.second;
    const std::string referencePath = workPath(std::string("reference-") + format.name + ".wav");
    int status = 0;
    const std::string log = run(
        std::string(MIRRAFEX_RENDER) + rendererArguments + " " + quoted(inputFile()) + " " + quoted(referencePath),
        &status);
    ASSERT_EQ(status, 0) << log;
    const Stereo reference = readWav(referencePath);

    ASSERT_EQ(hosted.size(), 2u);
    ASSERT_EQ(reference.size(), 2u);
    ASSERT_EQ(hosted[0].size(), static_cast<size_t>(kInputFrames + kLatencyAt44k));
    ASSERT_EQ(reference[0].size(), static_cast<size_t>(kInputFrames));
    double maxError = 0.0;
    double peak = 0.0;
    for (int channel = 0; channel < 2; ++channel) {
        for (size_t i = 0; i < reference[0].size(); ++i) {
            const double expected = reference[static_cast<size_t>(channel)][i];
            const double got = hosted[static_cast<size_t>(channel)][i + kLatencyAt44k];
            maxError = std::max(maxError, std::abs(got - expected));
            peak = std::max(peak, std::abs(expected));
        }
    }
    EXPECT_GT(peak, 0.05) << "the comparison needs sound in it";
    EXPECT_LE(maxError, 1e-6) << "host output, shifted by the latency, must match the renderer";
}

TEST_P(JuceHost, StateSavedInOneProcessRestoresTheSameRenderInAnother)
{
    const Format& format = GetParam();
    const std::string prefix = workPath(std::string("state-") + format.name);
    const Stereo saved
        = hostRender(format, prefix + "-first.wav", hostSettings() + " --save-state " + quoted(prefix + ".state"));
    const Stereo restored = hostRender(format, prefix + "-second.wav", " --load-state " + quoted(prefix + ".state"));
    const Stereo plain = hostRender(format, prefix + "-default.wav", "");
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_TRUE(saved == restored) << "the restored instance must sound bit-identical";
    EXPECT_FALSE(saved == plain) << "the settings must make an audible difference for the test to mean anything";
}

INSTANTIATE_TEST_SUITE_P(Formats, JuceHost, ::testing::ValuesIn(kFormats),
    [](const testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

} // namespace
