// The file type of the rendered output, chosen by the output path's extension.
#pragma once

#include <optional>
#include <string>

namespace mirrafex {

enum class OutputFormat {
    Wav32Float,
    Flac24,
};

// Case-insensitive: ".wav" and ".flac"; nothing for any other extension.
std::optional<OutputFormat> outputFormatForPath(const std::string& path);

} // namespace mirrafex
