/*
 * Handles preset names as UTF-8 bytes without ever decoding them: bytes from 0x80 up are only
 * classed as lead or continuation bytes. sanitizeName filters bytes, trims spaces and cuts to the
 * byte limit on a character boundary. isReservedDeviceName compares with ASCII case folding.
 * proposeSaveName searches the user's names, and removeLastCharacter steps back over one UTF-8
 * sequence.
 */
#include "ui/presets/PresetNames.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mirrafex {
namespace {

constexpr const char* kForbiddenCharacters = "\\/:*?\"<>|.=";
constexpr unsigned char kFirstPrintable = 32;
constexpr unsigned char kDelete = 127;
constexpr int kMaxProposalNumber = 999;

// Bytes of the form 10xxxxxx continue a multi-byte sequence.
bool isContinuationByte(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xC0;
}

bool isLeadByte(unsigned char byte)
{
    // Any byte from 0xC0 up is treated as starting a sequence.
    return byte >= 0xC0;
}

bool keepsByte(unsigned char byte)
{
    if (byte < kFirstPrintable || byte == kDelete)
        return false;
    // Every byte from 0x80 up is kept, so UTF-8 sequences pass whole. The byte is at least 32
    // here, so strchr never matches the string's terminator.
    return byte >= 0x80 || std::strchr(kForbiddenCharacters, byte) == nullptr;
}

void trimBlanks(std::string& text)
{
    // Only spaces are trimmed; tabs and other control bytes were already dropped.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    // Example: "  Pad  " gives first 2 and last 4, so substr(2, 3) is "Pad".
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Cuts to the byte limit; a character the cut splits, or one ending exactly at the limit, goes.
void cutToLimit(std::string& text)
{
    if (text.size() <= kMaxPresetNameBytes)
        return;
    // Example: with 30 bytes where indices 26 and 27 form a two-byte character, resize keeps both.
    // The last byte is a continuation byte, so both bytes go and 26 bytes remain.
    text.resize(kMaxPresetNameBytes);
    const unsigned char last = static_cast<unsigned char>(text.back());
    if (isContinuationByte(last)) {
        while (!text.empty() && isContinuationByte(static_cast<unsigned char>(text.back())))
            text.pop_back();
        if (!text.empty())
            text.pop_back(); // the lead byte
    } else if (isLeadByte(last)) {
        text.pop_back();
    }
}

bool equalsIgnoringCase(const std::string& text, const char* upper)
{
    const size_t length = std::strlen(upper);
    if (text.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        // Only ASCII a-z is folded, so `upper` must already be upper-case ASCII.
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upper[i])
            return false;
    }
    return true;
}

// COMn and LPTn take a digit or a superscript one, two or three.
bool isNumberedDevice(const std::string& name)
{
    static const char* const kSuffixes[] = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
    for (const char* device : {"COM", "LPT"}) {
        // At least four bytes are required, so a suffix exists; "COM" alone is not matched here.
        if (name.size() < 4 || !equalsIgnoringCase(name.substr(0, 3), device))
            continue;
        const std::string suffix = name.substr(3);
        // A single ASCII digit, 0 through 9.
        if (suffix.size() == 1 && suffix[0] >= '0' && suffix[0] <= '9')
            return true;
        for (const char* superscript : kSuffixes) {
            if (suffix == superscript)
                return true;
        }
    }
    return false;
}

} // namespace

std::string sanitizeName(const std::string& typed)
{
    std::string name;
    for (const char c : typed) {
        if (keepsByte(static_cast<unsigned char>(c)))
            name += c;
    }
    trimBlanks(name);
    cutToLimit(name);
    return name;
}

bool isReservedDeviceName(const std::string& name)
{
    // Only a whole-name match counts, so "CON" is reserved but "CONSOLE" is not.
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (equalsIgnoringCase(name, device))
            return true;
    }
    return isNumberedDevice(name);
}

std::string proposeSaveName(const std::string& currentName, const std::vector<std::string>& userNames)
{
    const auto taken = [&userNames](const std::string& name) {
        return std::find(userNames.begin(), userNames.end(), name) != userNames.end();
    };
    // A name already among the user's is proposed unchanged, so saving again overwrites that
    // preset.
    if (taken(currentName))
        return currentName;
    for (int number = 1; number <= kMaxProposalNumber; ++number) {
        char name[16];
        // %02d pads to two digits: 1 gives "Preset 01" and 100 gives "Preset 100".
        std::snprintf(name, sizeof(name), "Preset %02d", number);
        if (!taken(name))
            return name;
    }
    return {};
}

void removeLastCharacter(std::string& text)
{
    if (text.empty())
        return;
    // An ASCII byte or a lone lead byte at the end is removed on its own.
    if (!isContinuationByte(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
        return;
    }
    while (!text.empty() && isContinuationByte(static_cast<unsigned char>(text.back())))
        text.pop_back();
    // The lead byte of the sequence; a stray continuation byte leaves the character before it.
    if (!text.empty() && isLeadByte(static_cast<unsigned char>(text.back())))
        text.pop_back();
}

} // namespace mirrafex
