// Any bytes as a preset file: reading must not crash, and loading must end with every value in
// its range. The same bytes as a typed name must clean to a name a file system can hold.
#include "ui/presets/PresetFile.hpp"
#include "ui/presets/PresetNames.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkCleanedValues(const mirrafex::PresetValues& values)
{
    const mirrafex::PresetValues cleaned = mirrafex::cleanPresetValues(values);
    for (float value : cleaned)
        require(std::isfinite(value));
    require(mirrafex::cleanPresetValues(cleaned) == cleaned);
}

// Lead bytes followed by the right number of continuation bytes (enough for the cutting rule).
bool isWholeUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1
            : lead >= 0xF0 && lead < 0xF8 ? 4
            : lead >= 0xE0                ? 3
            : lead >= 0xC0                ? 2
                                          : 0;
        if (length == 0 || lead >= 0xF8 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

void checkName(const std::string& typed)
{
    const std::string name = mirrafex::sanitizeName(typed);
    require(name.size() <= mirrafex::kMaxPresetNameBytes);
    require(name.find_first_of("\\/:*?\"<>|.=") == std::string::npos);
    require(name.empty() || name.front() != ' ');
    // Typed text is UTF-8; cleaning it never leaves part of a character behind.
    if (isWholeUtf8(typed))
        require(isWholeUtf8(name));
    std::string edited = name;
    mirrafex::removeLastCharacter(edited);
    require(edited.size() < name.size() || name.empty());
    if (isWholeUtf8(name))
        require(isWholeUtf8(edited));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file != nullptr) {
        checkCleanedValues(mirrafex::PresetFile::read(file));
        std::fclose(file);
    }
    checkName(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
