// The command line of mirrafex-render, parsed into plain values. Parsing touches no file.
#pragma once

#include "tools/AutomationEvent.hpp"
#include "tools/OutputFormat.hpp"
#include "tools/ParameterChange.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirrafex {

struct RenderOptions {
    enum class Action {
        Render,
        ListParameters,
        ListPresets,
        Help,
    };

    static constexpr int kDefaultBlockSize = 512;
    static constexpr int kMaxBlockSize = 65536;
    static constexpr double kMaxTailSeconds = 86400.0;

    Action action = Action::Render;
    std::string inputPath;
    std::string outputPath;
    OutputFormat outputFormat = OutputFormat::Wav32Float;
    // A factory preset's name, a preset file, or a user preset's name; empty for none. Its values
    // are applied before `parameters`.
    std::string preset;
    // In command-line order; applied over the defaults (and the preset), so a later value wins.
    std::vector<ParameterChange> parameters;
    std::vector<AutomationEvent> automation;
    int blockSize = kDefaultBlockSize;
    double tailSeconds = 0.0;
    bool compensate = false;
    std::optional<uint32_t> seed;
    bool quiet = false;
};

// Parses the arguments after the program name. A usage error throws std::invalid_argument whose
// message is one line naming the offending argument.
RenderOptions parseRenderOptions(const std::vector<std::string>& args);

// The --help text.
const char* renderUsage();

} // namespace mirrafex
