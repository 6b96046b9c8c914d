/*
 * Holds the helpers shared by the state tests. testModule keeps a function-local static that is
 * built on first call and shared by every later test in the process. makeChunk and chunkValues
 * write and read the zero-separated token format, and chunkNumber gives the exact text expected
 * for continuous values.
 */
#include "tests/vst3/Vst3TestSupport.hpp"

#include <cstdio>

#ifndef MIRRAFEX_VST3_MODULE
#error "MIRRAFEX_VST3_MODULE must name the built module's binary"
#endif

namespace mirrafex::vst3test {

Vst3Module& testModule()
{
    static Vst3Module module(MIRRAFEX_VST3_MODULE);
    return module;
}

std::string narrow(const int16_t* text, size_t capacity)
{
    std::string result;
    // Stops at the first zero or at capacity, whichever comes first; code units of 128 and above
    // become '?'.
    for (size_t i = 0; i < capacity && text[i] != 0; ++i)
        result += text[i] < 128 ? static_cast<char>(text[i]) : '?';
    return result;
}

std::vector<uint8_t> makeChunk(const std::vector<std::string>& tokens, bool withEndMark)
{
    std::vector<uint8_t> chunk;
    for (const std::string& token : tokens) {
        chunk.insert(chunk.end(), token.begin(), token.end());
        chunk.push_back(0x00);
    }
    if (withEndMark) {
        chunk.push_back(0xFE);
        chunk.push_back(0x00);
    }
    return chunk;
}

std::map<std::string, std::string> chunkValues(const std::vector<uint8_t>& chunk)
{
    std::vector<std::string> tokens;
    std::string token;
    for (uint8_t byte : chunk) {
        // 0xFE counts as the end mark only at the start of a token; inside a token it is kept as
        // data.
        if (byte == 0xFE && token.empty())
            break;
        if (byte == 0x00) {
            tokens.push_back(token);
            token.clear();
        } else {
            token += static_cast<char>(byte);
        }
    }
    std::map<std::string, std::string> values;
    // Markers are skipped one token at a time, and other tokens are taken as key then value. A
    // later duplicate key overwrites an earlier one, and a final lone key is dropped, so {begin,
    // a, 1, end} gives {a: "1"}.
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (t == kStateBegin || t == kStateEnd || t == kParametersBegin || t == kParametersEnd)
            continue;
        if (i + 1 < tokens.size())
            values[t] = tokens[i + 1];
        ++i;
    }
    return values;
}

std::string chunkNumber(float value)
{
    char text[64];
    // The float is widened before formatting, so its exact stored value shows; 0.3f prints as
    // "0.300000011921".
    std::snprintf(text, sizeof(text), "%.12g", static_cast<double>(value));
    return text;
}

} // namespace mirrafex::vst3test
