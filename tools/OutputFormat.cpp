/*
 * Maps an output path to its OutputFormat by a case-insensitive suffix match, so "MIX.WAV" gives
 * Wav32Float and "mix.mp3" gives nothing.
 */
#include "tools/OutputFormat.hpp"

#include <algorithm>
#include <cctype>

namespace mirrafex {
namespace {

bool endsWithIgnoringCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;
    return std::equal(
        suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()), [](char a, char b) {
            // The unsigned char cast keeps std::tolower defined for bytes above 127.
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
}

} // namespace

std::optional<OutputFormat> outputFormatForPath(const std::string& path)
{
    if (endsWithIgnoringCase(path, ".wav"))
        return OutputFormat::Wav32Float;
    if (endsWithIgnoringCase(path, ".flac"))
        return OutputFormat::Flac24;
    return std::nullopt;
}

} // namespace mirrafex
