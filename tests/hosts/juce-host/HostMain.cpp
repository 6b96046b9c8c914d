// mirrafex-juce-host: a small console host on JUCE's own plug-in hosting, used by the tests as an
// independent host for the VST3 and LV2 builds.
//
//   mirrafex-juce-host info FORMAT PLUGIN [--rate HZ] [--description FILE]
//   mirrafex-juce-host describe FORMAT PLUGIN OUT.xml
//   mirrafex-juce-host render FORMAT PLUGIN IN.wav OUT.wav [--rate HZ] [--block N] [--description FILE]
//                      [--set "NAME=NORMALIZED"]... [--load-state FILE] [--save-state FILE]
//   mirrafex-juce-host memory FORMAT PLUGIN [--instances N] [--rate HZ] [--block N]
//
// FORMAT is vst3 (PLUGIN: the .vst3 bundle; on Windows the module file inside it) or lv2 (PLUGIN:
// the plug-in URI, found on LV2_PATH). describe writes the plug-in description a host stores in a
// project; --description loads the plug-in a saved description names, resolved against PLUGIN as a
// host resolves a project made on another machine. A render writes the input followed by latency
// frames of silence; a loaded state is applied before the --set values, and the state is saved
// after the render. memory prints the resident memory each further instance adds (Linux), as a
// host adds the plug-in to more tracks: created, then prepared and run for a block.
#include "tests/hosts/juce-host/PluginSession.hpp"
#include "tests/hosts/juce-host/ResidentMemory.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string command, format, plugin, input, output, loadState, saveState, description;
    double rate = 44100.0;
    int block = 512;
    int instances = 8;
    std::vector<std::string> settings;
};

bool parseOptions(int argc, char** argv, Options& options)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--rate" && hasValue)
            options.rate = std::atof(argv[++i]);
        else if (arg == "--block" && hasValue)
            options.block = std::atoi(argv[++i]);
        else if (arg == "--instances" && hasValue)
            options.instances = std::atoi(argv[++i]);
        else if (arg == "--set" && hasValue)
            options.settings.push_back(argv[++i]);
        else if (arg == "--load-state" && hasValue)
            options.loadState = argv[++i];
        else if (arg == "--save-state" && hasValue)
            options.saveState = argv[++i];
        else if (arg == "--description" && hasValue)
            options.description = argv[++i];
        else if (arg.rfind("--", 0) == 0)
            return false;
        else
            positional.push_back(arg);
    }
    if (positional.size() < 3)
        return false;
    options.command = positional[0];
    options.format = positional[1];
    options.plugin = positional[2];
    if (options.command == "render") {
        if (positional.size() != 5)
            return false;
        options.input = positional[3];
        options.output = positional[4];
        return options.block > 0;
    }
    if (options.command == "describe") {
        options.output = positional.size() == 4 ? positional[3] : "";
        return !options.output.empty();
    }
    if (options.command == "memory")
        return positional.size() == 3 && options.instances > 0;
    return options.command == "info" && positional.size() == 3;
}

bool applySettings(PluginSession& session, const std::vector<std::string>& settings)
{
    for (const std::string& setting : settings) {
        const auto equals = setting.rfind('=');
        if (equals == std::string::npos
            || !session.setNormalized(setting.substr(0, equals), std::stof(setting.substr(equals + 1)))) {
            std::fprintf(stderr, "cannot apply setting '%s'\n", setting.c_str());
            return false;
        }
    }
    return true;
}

int render(PluginSession& session, const Options& options)
{
    const juce::File cwd = juce::File::getCurrentWorkingDirectory();
    if (!options.loadState.empty() && !session.loadState(cwd.getChildFile(options.loadState))) {
        std::fprintf(stderr, "cannot load state from %s\n", options.loadState.c_str());
        return 1;
    }
    if (!applySettings(session, options.settings))
        return 1;
    if (!session.render(cwd.getChildFile(options.input), cwd.getChildFile(options.output))) {
        std::fprintf(stderr, "render failed\n");
        return 1;
    }
    if (!options.saveState.empty() && !session.saveState(cwd.getChildFile(options.saveState))) {
        std::fprintf(stderr, "cannot save state to %s\n", options.saveState.c_str());
        return 1;
    }
    return 0;
}

// The session's own instance has loaded the module and run once; every further instance's cost
// is then what a host pays per track.
int measureMemory(PluginSession& session, int count)
{
    session.processSilence(session.instance());
    int64_t last = residentKilobytes();
    if (last < 0) {
        std::fprintf(stderr, "resident memory is read on Linux only\n");
        return 1;
    }
    std::printf("first instance: %lld kB resident\n", static_cast<long long>(last));
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    int64_t created = 0;
    int64_t prepared = 0;
    for (int i = 0; i < count; ++i) {
        juce::String error;
        instances.push_back(session.createInstance(error));
        if (instances.back() == nullptr) {
            std::fprintf(stderr, "instance %d: %s\n", i + 2, error.toRawUTF8());
            return 1;
        }
        const int64_t afterCreate = residentKilobytes();
        session.prepare(*instances.back());
        session.processSilence(*instances.back());
        const int64_t afterRun = residentKilobytes();
        std::printf("instance %d: +%lld kB created, +%lld kB prepared and run\n", i + 2,
            static_cast<long long>(afterCreate - last), static_cast<long long>(afterRun - afterCreate));
        created += afterCreate - last;
        prepared += afterRun - afterCreate;
        last = afterRun;
    }
    std::printf("per further instance (mean of %d): %.0f kB created, %.0f kB prepared and run, %.0f kB in all\n", count,
        static_cast<double>(created) / count, static_cast<double>(prepared) / count,
        static_cast<double>(created + prepared) / count);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
            "usage: %s info|describe|render|memory FORMAT PLUGIN [OUT.xml | IN.wav OUT.wav] [options]\n", argv[0]);
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    const juce::File cwd = juce::File::getCurrentWorkingDirectory();
    const juce::File description = options.description.empty() ? juce::File() : cwd.getChildFile(options.description);
    PluginSession session(options.format, options.plugin, options.rate, options.block, description);
    if (!session.loaded()) {
        std::fprintf(stderr, "%s\n", session.error().toRawUTF8());
        return 1;
    }
    if (options.command == "info") {
        session.printDescription();
        return 0;
    }
    if (options.command == "describe") {
        if (!session.saveDescription(cwd.getChildFile(options.output))) {
            std::fprintf(stderr, "cannot write the description to %s\n", options.output.c_str());
            return 1;
        }
        return 0;
    }
    if (options.command == "memory")
        return measureMemory(session, options.instances);
    return render(session, options);
}
