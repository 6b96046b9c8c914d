// The Windows build in a Windows host against the Linux build in a Linux host: the same console
// host on JUCE's VST3 hosting, built for Windows with mingw-w64 and run under wine, and built for
// Linux. For a table of settings both render bit-identical audio and save byte-identical states;
// a state saved on one platform restores the same sound on the other, and the plug-in description
// a host keeps in a project made on one platform resolves to the plug-in on the other.
//
// The cross build runs this program (built natively) and names the Windows host and plug-in in the
// environment: MIRRAFEX_WINDOWS_HOST, MIRRAFEX_WINDOWS_VST3 (the module inside the bundle, as JUCE
// on Windows wants it), MIRRAFEX_CROSS_TEST_DIR for the files, and wine's own WINEPREFIX.
#include "tests/hosts/HostTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace mirrafex::hosttest;

constexpr int kRate = 44100;
constexpr int kLatency = 5292; // trunc(0.12 * 44100)
constexpr int kInputFrames = kRate;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string workDir()
{
    const std::string dir = environment("MIRRAFEX_CROSS_TEST_DIR");
    std::filesystem::create_directories(dir);
    return dir;
}

std::string workPath(const std::string& name)
{
    return workDir() + "/" + name;
}

// wine maps the Unix root to drive Z:
std::string windowsPath(const std::string& file)
{
    std::string windows = "Z:" + file;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
}

// One host build: how to start it, where its plug-in is, and how it names this machine's files.
struct Host {
    const char* platform;
    std::string command;
    std::string plugin;
    bool windowsPaths;

    std::string path(const std::string& file) const { return windowsPaths ? windowsPath(file) : file; }
};

const Host& linuxHost()
{
    static const Host host {"linux", MIRRAFEX_JUCE_HOST, MIRRAFEX_VST3_BUNDLE, false};
    return host;
}

const Host& windowsHost()
{
    // A hung wine must not hang the test run.
    static const Host host {"windows", "timeout 300 wine " + quoted(environment("MIRRAFEX_WINDOWS_HOST")),
        windowsPath(environment("MIRRAFEX_WINDOWS_VST3")), true};
    return host;
}

// Runs the host with the arguments (files in them named as the host's platform names them).
std::string runHost(const Host& host, const std::string& arguments, int* status)
{
    return run(host.command + " " + arguments, workDir(), status);
}

const std::string& inputFile()
{
    static const std::string path = writeTestSignal(workDir(), kInputFrames, kRate);
    return path;
}

std::string readBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Renders the input through the host; extra holds further options with paths already converted.
Stereo render(const Host& host, const std::string& output, const std::string& extra)
{
    int status = 0;
    const std::string log = runHost(host,
        "render vst3 " + quoted(host.plugin) + " " + quoted(host.path(inputFile())) + " " + quoted(host.path(output))
            + extra,
        &status);
    EXPECT_EQ(status, 0) << host.platform << ": " << log;
    return readWav(output);
}

struct Setting {
    const char* name;
    std::vector<std::string> values; // "Parameter Name=normalized"
};

// Every effect type in all three strips, once with the two sides set alike (the engine
// then mirrors Side L into the right output) and once with them apart. Effect lists have 7 entries,
// so type t is t / 6.
std::vector<std::string> effectEverywhere(
    const std::string& type, const char* typeValue, const std::string& control, bool linked)
{
    return {"Mid Effect=" + std::string(typeValue), "Side L Effect=" + std::string(typeValue),
        "Side R Effect=" + std::string(typeValue), "Mid " + control + "=0.3", "Side L " + control + "=0.6",
        "Side R " + control + (linked ? "=0.6" : "=0.8"), "Side L " + type + " Mix=0.7", "Side R " + type + " Mix=0.7",
        linked ? "Link Side L-R=1" : "Link Side L-R=0"};
}

// The pitch shifter with its formant correction on the sides.
std::vector<std::string> pitchEverywhere(bool linked)
{
    std::vector<std::string> values = effectEverywhere("Pitch", "0.1666667", "Pitch", linked);
    values.insert(values.end(), {"Side L Pitch Formant=0.7", "Side R Pitch Formant=0.7"});
    return values;
}

const Setting kSettings[] = {
    {"off_linked", {"Mid Volume=0.45", "Side L Volume=0.4", "Side R Volume=0.4"}},
    {"off_unlinked", {"Mid Volume=0.45", "Side L Volume=0.4", "Side R Volume=0.6", "Link Side L-R=0"}},
    {"pitch_linked", pitchEverywhere(true)},
    {"pitch_unlinked", pitchEverywhere(false)},
    {"filter_linked", effectEverywhere("Filter", "0.3333333", "Filter Cutoff", true)},
    {"filter_unlinked", effectEverywhere("Filter", "0.3333333", "Filter Cutoff", false)},
    {"amp_linked", effectEverywhere("Amp", "0.5", "Amp Drive", true)},
    {"amp_unlinked", effectEverywhere("Amp", "0.5", "Amp Drive", false)},
    {"reverb_linked", effectEverywhere("Reverb", "0.6666667", "Reverb Decay", true)},
    {"reverb_unlinked", effectEverywhere("Reverb", "0.6666667", "Reverb Decay", false)},
    {"delay_linked", effectEverywhere("Delay", "0.8333333", "Delay Feedback", true)},
    {"delay_unlinked", effectEverywhere("Delay", "0.8333333", "Delay Feedback", false)},
    {"phaser_linked", effectEverywhere("Phaser", "1", "Phaser Depth", true)},
    {"phaser_unlinked", effectEverywhere("Phaser", "1", "Phaser Depth", false)},
};

void PrintTo(const Setting& setting, std::ostream* out)
{
    *out << setting.name;
}

const Setting& settingNamed(const std::string& name)
{
    return *std::find_if(
        std::begin(kSettings), std::end(kSettings), [&](const Setting& setting) { return setting.name == name; });
}

std::string settingOptions(const Setting& setting)
{
    std::string options;
    for (const std::string& value : setting.values)
        options += " --set " + quoted(value);
    return options;
}

class CrossPlatform : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(environment("MIRRAFEX_WINDOWS_HOST").empty()) << "run by the cross build's tests";
        ASSERT_FALSE(environment("MIRRAFEX_WINDOWS_VST3").empty()) << "run by the cross build's tests";
        ASSERT_FALSE(environment("MIRRAFEX_CROSS_TEST_DIR").empty()) << "run by the cross build's tests";
    }
};

class CrossPlatformSettings : public CrossPlatform, public ::testing::WithParamInterface<Setting> { };

TEST_P(CrossPlatformSettings, BothPlatformsRenderAndSaveTheSame)
{
    const Setting& setting = GetParam();
    const std::string prefix = workPath(std::string(setting.name));
    const Host& windows = windowsHost();
    const Host& native = linuxHost();
    const Stereo onWindows = render(windows, prefix + "-windows.wav",
        settingOptions(setting) + " --save-state " + quoted(windows.path(prefix + "-windows.state")));
    const Stereo onLinux = render(
        native, prefix + "-linux.wav", settingOptions(setting) + " --save-state " + quoted(prefix + "-linux.state"));
    ASSERT_EQ(onWindows.size(), 2u);
    ASSERT_EQ(onWindows[0].size(), static_cast<size_t>(kInputFrames + kLatency));
    float peak = 0.0f;
    for (const auto& channel : onWindows)
        for (float sample : channel)
            peak = std::max(peak, std::abs(sample));
    EXPECT_GT(peak, 0.01f) << "the comparison needs sound in it";
    EXPECT_TRUE(onWindows == onLinux) << "the two platforms must render bit-identical audio";

    const std::string windowsState = readBytes(prefix + "-windows.state");
    EXPECT_FALSE(windowsState.empty());
    EXPECT_EQ(windowsState, readBytes(prefix + "-linux.state")) << "the saved states must be byte-identical";

    // Each platform restores the other's state to the same sound.
    EXPECT_TRUE(onWindows
        == render(
            native, prefix + "-windows-state-on-linux.wav", " --load-state " + quoted(prefix + "-windows.state")));
    EXPECT_TRUE(onLinux
        == render(windows, prefix + "-linux-state-on-windows.wav",
            " --load-state " + quoted(windows.path(prefix + "-linux.state"))));
}

INSTANTIATE_TEST_SUITE_P(Table, CrossPlatformSettings, ::testing::ValuesIn(kSettings),
    [](const testing::TestParamInfo<Setting>& info) { return std::string(info.param.name); });

// The plug-in's unique id as the host keeps it in a saved description.
std::string savedUniqueId(const std::string& descriptionPath)
{
    const std::string xml = readBytes(descriptionPath);
    std::smatch match;
    return std::regex_search(xml, match, std::regex("uniqueId=\"([0-9a-fA-F]+)\"")) ? match[1].str() : std::string();
}

// A project made on one platform and opened on the other: the plug-in description and the state the
// first host saved, resolved and restored by the second.
TEST_F(CrossPlatform, ProjectSavedOnOnePlatformOpensOnTheOther)
{
    const Setting& setting = settingNamed("delay_unlinked");
    const Host* hosts[2] = {&windowsHost(), &linuxHost()};
    for (int saving = 0; saving < 2; ++saving) {
        const Host& saver = *hosts[saving];
        const Host& opener = *hosts[1 - saving];
        SCOPED_TRACE(std::string("saved on ") + saver.platform);
        const std::string prefix = workPath(std::string("project-") + saver.platform);

        int status = 0;
        const std::string log = runHost(saver,
            "describe vst3 " + quoted(saver.plugin) + " " + quoted(saver.path(prefix + "-description.xml")), &status);
        ASSERT_EQ(status, 0) << log;
        const Stereo saved = render(saver, prefix + "-saved.wav",
            settingOptions(setting) + " --save-state " + quoted(saver.path(prefix + ".state")));

        const std::string savedId = savedUniqueId(prefix + "-description.xml");
        EXPECT_FALSE(savedId.empty());
        const std::string openerDescription = workPath(std::string("description-") + opener.platform + ".xml");
        const std::string openerLog = runHost(
            opener, "describe vst3 " + quoted(opener.plugin) + " " + quoted(opener.path(openerDescription)), &status);
        ASSERT_EQ(status, 0) << openerLog;
        EXPECT_EQ(savedId, savedUniqueId(openerDescription)) << "both platforms must give the plug-in one unique id";

        const Stereo opened = render(opener, prefix + "-opened.wav",
            " --description " + quoted(opener.path(prefix + "-description.xml")) + " --load-state "
                + quoted(opener.path(prefix + ".state")));
        ASSERT_EQ(saved.size(), 2u);
        EXPECT_TRUE(saved == opened) << "the opened project must sound as it did when saved";
    }
}

} // namespace
