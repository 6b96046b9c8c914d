#include "ui/presets/PresetFile.hpp"

#include "ui/presets/NativeFiles.hpp"
#include "ui/presets/PresetKeys.hpp"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace mirrafex {
namespace {

constexpr const char* kTemporarySuffix = ".tmp";

// Beyond the float range a value becomes an infinity, which cleaning clamps like any other.
float toFloat(double value)
{
    if (value > FLT_MAX)
        return INFINITY;
    if (value < -FLT_MAX)
        return -INFINITY;
    return static_cast<float>(value);
}

// strtod follows the process locale. When it stops at a decimal separator of the other kind,
// that separator is swapped and the text read again, so "0,5" and "0.5" read alike anywhere.
double parseNumber(const char* text)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (*end != '.' && *end != ',')
        return value;
    char swapped[PresetFile::kMaxLineBytes + 1];
    std::snprintf(swapped, sizeof(swapped), "%s", text);
    swapped[end - text] = *end == '.' ? ',' : '.';
    return std::strtod(swapped, nullptr);
}

void appendLine(std::string& text, const char* key, float value)
{
    char number[32];
    std::snprintf(number, sizeof(number), "%.6g", static_cast<double>(value));
    for (char* c = number; *c != '\0'; ++c) {
        if (*c == ',')
            *c = '.';
    }
    text += key;
    text += '=';
    text += number;
    text += '\n';
}

} // namespace

PresetValues PresetFile::read(std::FILE* file)
{
    PresetValues values = basePresetValues();
    char line[kMaxLineBytes + 1];
    while (std::fgets(line, sizeof(line), file) != nullptr)
        readLine(line, values);
    return values;
}

std::optional<PresetValues> PresetFile::read(const std::string& path)
{
    std::FILE* file = openFile(path, "rb");
    if (file == nullptr)
        return std::nullopt;
    const PresetValues values = read(file);
    std::fclose(file);
    return values;
}

void PresetFile::readLine(const char* line, PresetValues& values)
{
    const char* equals = std::strchr(line, '=');
    if (equals == nullptr || line[0] == '#')
        return;
    const int index = findPresetKey(line, static_cast<size_t>(equals - line));
    if (index >= 0)
        values[index] = toFloat(parseNumber(equals + 1));
}

std::string PresetFile::format(const PresetValues& values)
{
    std::string text = kHeader;
    text += '\n';
    for (int i = 0; i < kNumParams; ++i)
        appendLine(text, presetKey(i), values[i]);
    return text;
}

bool PresetFile::write(const std::string& path, const PresetValues& values)
{
    const std::string temporary = path + kTemporarySuffix;
    std::FILE* file = openFile(temporary, "wb");
    if (file == nullptr)
        return false;
    const std::string text = format(values);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // A full disk may show only when the buffer is flushed on close.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || !replaceFile(temporary, path)) {
        removeFile(temporary);
        return false;
    }
    return true;
}

} // namespace mirrafex
