// The user preset file: 8-bit text with line feeds, the line "# Mirrafex preset", then one
// "key=value" line per parameter in index order. Values are written with six significant digits
// and a full stop whatever the locale; the reader accepts a full stop or a comma.
#pragma once

#include "ui/presets/PresetValues.hpp"

#include <cstdio>
#include <optional>
#include <string>

namespace mirrafex {

class PresetFile {
public:
    static constexpr const char* kHeader = "# Mirrafex preset";
    // Lines are read in pieces of at most this many bytes; each piece counts as a line.
    static constexpr int kMaxLineBytes = 199;

    // Reads the lines of an open file over the base values. Comment lines, lines without "=",
    // unknown keys and whatever else cannot be read are ignored; a value that is not a number
    // reads as 0; a later line for the same key wins. The values are not cleaned.
    static PresetValues read(std::FILE* file);

    // Reads the preset file at `path` (UTF-8); nothing when it cannot be opened.
    static std::optional<PresetValues> read(const std::string& path);

    // The whole file's text for these values.
    static std::string format(const PresetValues& values);

    // Writes a temporary file beside `path` and renames it over `path` only once it was written
    // and closed without error, so a failed save leaves an existing preset as it was.
    static bool write(const std::string& path, const PresetValues& values);

private:
    static void readLine(const char* line, PresetValues& values);
};

} // namespace mirrafex
