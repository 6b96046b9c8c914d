// mirrafex-render: renders an audio file through the Mirrafex engine as a host would.
// Exit codes: 0 success, 1 a file could not be read or written, 2 a usage error.
#include "AudioFile.hpp"
#include "AudioFileWriter.hpp"
#include "OfflineRenderer.hpp"
#include "ParameterListing.hpp"
#include "ProgressDisplay.hpp"
#include "RenderOptions.hpp"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kExitFileError = 1;
constexpr int kExitUsageError = 2;

void printError(const std::string& message)
{
    std::fprintf(stderr, "mirrafex-render: %s\n", message.c_str());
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

void render(const mirrafex::RenderOptions& options)
{
    const mirrafex::AudioFile input = mirrafex::AudioFile::read(options.inputPath);
    mirrafex::AudioFileWriter writer(options.outputPath, options.outputFormat, input.sampleRate);

    mirrafex::OfflineRenderer renderer(settingsFor(options, input.sampleRate));
    std::fprintf(stderr, "latency: %d\n", renderer.latency());

    const double renderSeconds = static_cast<double>(input.audio.frames()) / input.sampleRate + options.tailSeconds;
    mirrafex::ProgressDisplay progress(!options.quiet, renderSeconds);
    const mirrafex::StereoBuffer output
        = renderer.render(input.audio, [&progress](int64_t done, int64_t total) { progress.update(done, total); });
    progress.finish();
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
    try {
        render(options);
    } catch (const std::exception& error) {
        printError(error.what());
        return kExitFileError;
    }
    return 0;
}
