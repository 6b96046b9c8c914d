/*
 * Tests the rules that turn a typed name into a saved preset name. sanitizeName drops characters a
 * file name cannot hold, trims outer blanks and cuts the result to 28 bytes without splitting a
 * UTF-8 sequence. isReservedDeviceName matches Windows device names in any case. proposeSaveName
 * suggests the current preset's name or the lowest free numbered name, and removeLastCharacter
 * deletes one whole UTF-8 sequence. Each test is table-driven and streams its input on failure.
 */
#include "ui/presets/PresetNames.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirrafex {
namespace {

TEST(PresetNames, SanitizeKeepsWhatAFileNameCanHold)
{
    struct Case {
        std::string typed;
        std::string saved;
    };
    const std::string e = "\xC3\xA9"; // é, two bytes
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    // Forbidden characters and control bytes are dropped rather than replaced, so "my/preset.old"
    // becomes "mypresetold". Inner blanks survive, and only the outer ones are trimmed before the
    // 28-byte cut.
    const Case cases[] = {
        {"  my/preset.old  ", "mypresetold"},
        {"a\\b/c:d*e?f\"g<h>i|j.k=l", "abcdefghijkl"},
        {std::string("tab\there\x7f\x01\x1f"), "tabhere"},
        {"   ", ""},
        {"/.:=", ""},
        {" inner  blanks stay ", "inner  blanks stay"},
        {"Caf" + e, "Caf" + e},
        {thirty, thirty.substr(0, 28)},
        {thirty.substr(0, 28), thirty.substr(0, 28)}, // exactly 28 bytes stays whole
        {std::string(26, 'a') + e + "xyz", std::string(26, 'a')}, // é at bytes 27-28: cut to 26
        {std::string(27, 'a') + e + "xy", std::string(27, 'a')}, // the cut splits é
        {std::string(26, 'a') + e, std::string(26, 'a') + e}, // 28 bytes: no cut at all
        {std::string(27, 'a') + "\xE2\x82\xAC" + "x", std::string(27, 'a')}, // a three-byte € at 28
        {"  " + std::string(30, 'b') + "  ", std::string(28, 'b')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sanitizeName(c.typed), c.saved) << c.typed;
}

TEST(PresetNames, WindowsDeviceNamesAreReservedInAnyCase)
{
    // COM and LPT followed by any single digit from 0 to 9 are reserved, and so are the two
    // multi-byte suffixes listed here.
    for (const char* name : {"CON", "con", "Prn", "aux", "NUL", "COM1", "com9", "LPT1", "lpt9", "COM0", "COM\xC2\xB9",
             "lpt\xC2\xB3", "CONIN$", "conout$"})
        EXPECT_TRUE(isReservedDeviceName(name)) << name;
    // Only exact device names are reserved, so a longer word, a two-digit number, a missing digit
    // or an inner blank is accepted.
    for (const char* name : {"CONSOLE", "CO", "COM", "COM10", "LPT", "NULL", "AUX1", "Con 1", "COMA", "Init", ""})
        EXPECT_FALSE(isReservedDeviceName(name)) << name;
}

TEST(PresetNames, TheDialogProposesTheCurrentUserPresetOrTheFirstFreeNumber)
{
    // Preset 01 and 03 are taken, so the first gap, 02, is proposed, with numbers below 10 written
    // with a leading zero.
    EXPECT_EQ(proposeSaveName("Init", {"Preset 01", "Preset 03"}), "Preset 02");
    // A current name that is among the existing presets is proposed as it stands, while Init is
    // not, so it gets a number.
    EXPECT_EQ(proposeSaveName("Bass", {"Bass", "Preset 01"}), "Bass");
    EXPECT_EQ(proposeSaveName("bass", {"Bass"}), "Preset 01"); // byte-exact
    EXPECT_EQ(proposeSaveName("Init", {}), "Preset 01");

    std::vector<std::string> taken;
    for (int n = 1; n <= 99; ++n)
        taken.push_back((n < 10 ? "Preset 0" : "Preset ") + std::to_string(n));
    // With 01 to 99 taken, the number goes to three digits without padding.
    EXPECT_EQ(proposeSaveName("Init", taken), "Preset 100");
    for (int n = 100; n <= 999; ++n)
        taken.push_back("Preset " + std::to_string(n));
    // Once every name up to Preset 999 is taken, an empty string is proposed.
    EXPECT_EQ(proposeSaveName("Init", taken), "");
}

TEST(PresetNames, RemovingTheLastCharacterTakesAWholeUtf8Sequence)
{
    struct Case {
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"\xC3\xA9"
         "a",
            "\xC3\xA9"},
        {"\xC3\xA9", ""}, {"x\xE2\x82\xAC", "x"}, // €
        {"x\xF0\x9F\x8E\xB5", "x"}, // a four-byte character
        {"ab", "a"}, {"", ""}, {"a\x80", "a"}, // a stray continuation byte goes alone
    };
    for (const Case& c : cases) {
        std::string text = c.before;
        removeLastCharacter(text);
        EXPECT_EQ(text, c.after) << c.before;
    }
}

} // namespace
} // namespace mirrafex
