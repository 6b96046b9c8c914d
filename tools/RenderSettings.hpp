// What an offline render needs besides the audio: the engine's setup and the host's behaviour.
#pragma once

#include "tools/AutomationEvent.hpp"
#include "tools/ParameterChange.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirrafex {

struct RenderSettings {
    double sampleRate = 48000.0;
    // Host block size in frames; each host block reaches the engine in sub-blocks of at most 256.
    int blockSize = 512;
    // Applied over the defaults in order before the engine is prepared, so a later entry wins.
    std::vector<ParameterChange> parameters;
    std::vector<AutomationEvent> automation;
    // Without a seed the pitch shifter keeps its own non-deterministic one.
    std::optional<uint32_t> seed;
    // Silence rendered after the input.
    double tailSeconds = 0.0;
    // Drop the latency from the start of the output (rendering that much extra at the end).
    bool compensate = false;
};

} // namespace mirrafex
