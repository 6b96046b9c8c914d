// mirrafex-render: renders an audio file through the Mirrafex engine as a host would.
// Exit codes: 0 success, 1 a file could not be read, written or rendered (a sample rate outside the
// supported range), 2 a usage error.
#include "dsp/engine/MidSideEngine.hpp"
#include "tools/AudioFile.hpp"
#include "tools/AudioFileWriter.hpp"
#include "tools/OfflineRenderer.hpp"
#include "tools/ParameterListing.hpp"
#include "tools/ProgressDisplay.hpp"
#include "tools/RenderOptions.hpp"
#include "ui/presets/FactoryPresets.hpp"
#include "ui/presets/PresetFile.hpp"
#include "ui/presets/PresetFolder.hpp"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kExitFileError = 1;
constexpr int kExitUsageError = 2;

// Interrupting a long render must not leave the temporary output behind. The handler may only
// use async-signal-safe calls, hence the fixed buffer.
char interruptedTemporaryPath[4096];

extern "C" void removeTemporaryAndStop(int signalNumber)
{
    unlink(interruptedTemporaryPath);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void removeTemporaryOnInterrupt(const std::string& path)
{
    if (path.size() >= sizeof interruptedTemporaryPath)
        return;
    std::memcpy(interruptedTemporaryPath, path.c_str(), path.size() + 1);
    // A signal the caller chose to ignore (e.g. SIGINT for a background job) stays ignored.
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        if (std::signal(signalNumber, removeTemporaryAndStop) == SIG_IGN)
            std::signal(signalNumber, SIG_IGN);
}

void printError(const std::string& message)
{
    std::fprintf(stderr, "mirrafex-render: %s\n", message.c_str());
}

// A factory preset by its name, else a preset file, else a user preset by its name.
std::optional<mirrafex::PresetValues> findPreset(const std::string& nameOrPath)
{
    const int factory = mirrafex::findFactoryPreset(nameOrPath.c_str());
    if (factory >= 0)
        return mirrafex::factoryPresetValues(factory);
    std::error_code error;
    if (std::filesystem::is_regular_file(nameOrPath, error))
        return mirrafex::PresetFile::read(nameOrPath);
    const std::string folder = mirrafex::PresetFolder::locate(false);
    if (folder.empty())
        return std::nullopt;
    return mirrafex::PresetFile::read(mirrafex::PresetFolder::filePath(folder, nameOrPath));
}

// The preset's values go in front of the --set values, cleaned as the editor cleans them when
// it loads a preset.
void applyPreset(mirrafex::RenderOptions& options)
{
    if (options.preset.empty())
        return;
    const std::optional<mirrafex::PresetValues> values = findPreset(options.preset);
    if (!values)
        throw std::runtime_error("preset '" + options.preset
            + "': no factory preset, preset file or user preset of that name (see --list-presets)");
    const mirrafex::PresetValues cleaned = mirrafex::cleanPresetValues(*values);
    std::vector<mirrafex::ParameterChange> changes;
    for (int index = 0; index < mirrafex::kNumParams; ++index)
        changes.push_back({index, cleaned[index]});
    options.parameters.insert(options.parameters.begin(), changes.begin(), changes.end());
}

std::string presetListing()
{
    std::string listing;
    for (int number = 0; number < mirrafex::kNumFactoryPresets; ++number)
        listing += std::string(mirrafex::factoryPresetName(number)) + "\tfactory\n";
    const std::string folder = mirrafex::PresetFolder::locate(false);
    for (const std::string& name : mirrafex::PresetFolder::listNames(folder))
        listing += name + "\t" + mirrafex::PresetFolder::filePath(folder, name) + "\n";
    return listing;
}

mirrafex::RenderSettings settingsFor(const mirrafex::RenderOptions& options, double sampleRate)
{
    mirrafex::RenderSettings settings;
    settings.sampleRate = sampleRate;
    settings.blockSize = options.blockSize;
    settings.parameters = options.parameters;
    settings.automation = options.automation;
    settings.seed = options.seed;
    settings.tailSeconds = options.tailSeconds;
    settings.compensate = options.compensate;
    return settings;
}

// The engine would only pass such a file through unprocessed; say so instead of rendering it.
void requireSupportedRate(const std::string& path, double sampleRate)
{
    using mirrafex::MidSideEngine;
    if (MidSideEngine::supportsSampleRate(sampleRate))
        return;
    char text[160];
    std::snprintf(text, sizeof text, "sample rate %g Hz is outside the supported range of %g to %g Hz", sampleRate,
        MidSideEngine::kMinSampleRate, MidSideEngine::kMaxSampleRate);
    throw std::runtime_error("INPUT '" + path + "': " + text);
}

void render(mirrafex::RenderOptions options)
{
    applyPreset(options);
    const mirrafex::AudioFile input = mirrafex::AudioFile::read(options.inputPath);
    requireSupportedRate(options.inputPath, input.sampleRate);
    mirrafex::AudioFileWriter writer(options.outputPath, options.outputFormat, input.sampleRate);
    removeTemporaryOnInterrupt(writer.temporaryPath());

    mirrafex::OfflineRenderer renderer(settingsFor(options, input.sampleRate));
    std::fprintf(stderr, "latency: %d\n", renderer.latency());

    const double renderSeconds = static_cast<double>(input.audio.frames()) / input.sampleRate + options.tailSeconds;
    mirrafex::ProgressDisplay progress(!options.quiet, renderSeconds);
    const mirrafex::StereoBuffer output
        = renderer.render(input.audio, [&progress](int64_t done, int64_t total) { progress.update(done, total); });
    progress.finish();
    if (const size_t late = renderer.unappliedAutomation(); late > 0)
        std::fprintf(stderr, "mirrafex-render: warning: %zu --at change(s) fall after the last host block\n", late);
    writer.commit(output);
}

} // namespace

int main(int argc, char** argv)
{
    mirrafex::RenderOptions options;
    try {
        options = mirrafex::parseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& error) {
        printError(error.what());
        return kExitUsageError;
    }

    if (options.action == mirrafex::RenderOptions::Action::Help) {
        std::fputs(mirrafex::renderUsage(), stdout);
        return 0;
    }
    if (options.action == mirrafex::RenderOptions::Action::ListParameters) {
        std::fputs(mirrafex::parameterListing().c_str(), stdout);
        return 0;
    }
    if (options.action == mirrafex::RenderOptions::Action::ListPresets) {
        std::fputs(presetListing().c_str(), stdout);
        return 0;
    }
    try {
        render(options);
    } catch (const std::bad_alloc&) {
        printError("not enough memory to hold the input and the rendered output");
        return kExitFileError;
    } catch (const std::exception& error) {
        printError(error.what());
        return kExitFileError;
    }
    return 0;
}
