// Shared pieces of the VST3 conformance tests: the module under test (loaded once per process),
// text conversion, and building and reading state chunks token by token.
#pragma once

#include "tests/vst3/Vst3Module.hpp"
#include "travesty/base.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mirrafex::vst3test {

// The built Mirrafex VST3 module, loaded as a host loads it.
Vst3Module& testModule();

std::string narrow(const int16_t* text, size_t capacity);

// A chunk made of zero-terminated tokens, optionally closed by the end mark (0xFE, 0x00).
std::vector<uint8_t> makeChunk(const std::vector<std::string>& tokens, bool withEndMark = true);
// The key/value pairs of a chunk's state and parameter sections (markers left out).
std::map<std::string, std::string> chunkValues(const std::vector<uint8_t>& chunk);

// "%.12g" with a full stop, as chunk values of continuous parameters are written.
std::string chunkNumber(float value);

inline constexpr const char* kStateBegin = "__dpf_state_begin__";
inline constexpr const char* kStateEnd = "__dpf_state_end__";
inline constexpr const char* kParametersBegin = "__dpf_parameters_begin__";
inline constexpr const char* kParametersEnd = "__dpf_parameters_end__";
// Host parameter ids 0-2 are the wrapper's own; plug-in parameter i has id i + 3.
inline constexpr uint32_t kFirstPluginParameterId = 3;

} // namespace mirrafex::vst3test
