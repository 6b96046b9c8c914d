/*
 * Tests where the preset folder is placed and how its files are listed, steering the per-user data
 * folder through the environment or a PresetHome. locate(false) only works out the path, while
 * locate(true) also creates the folder. When no data folder can be found, the path is empty, and
 * listing an empty path gives no names. Listing returns only regular .mxp files that have a name,
 * without the extension, sorted by their bytes.
 */
#include "ui/presets/PresetFolder.hpp"

#include "tests/ui/presets/PresetTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace mirrafex {
namespace {

TEST(PresetFolder, LivesThreeLevelsBelowTheUserDataFolder)
{
    test::PresetHome home;
    EXPECT_EQ(PresetFolder::locate(false), home.folder().u8string());
    EXPECT_FALSE(std::filesystem::exists(home.folder())) << "located without creating";
    EXPECT_EQ(PresetFolder::locate(true), home.folder().u8string());
    EXPECT_TRUE(std::filesystem::is_directory(home.folder()));
    // filePath joins the folder and the name with the .mxp extension added.
    EXPECT_EQ(PresetFolder::filePath(PresetFolder::locate(false), "Bass"), home.file("Bass").u8string());
}

TEST(PresetFolder, NoDataFolderNoPresetFolder)
{
    // An empty value removes the variable, so on non-Windows platforms the lookup has to fall back
    // to HOME.
    test::setEnvironment(test::kDataFolderVariable, "");
#ifndef _WIN32
    const char* home = std::getenv("HOME");
    // HOME is saved here and restored below because the environment is shared with every later
    // test in the process.
    const std::string savedHome = home != nullptr ? home : "";
    test::setEnvironment("HOME", "");
    EXPECT_EQ(PresetFolder::locate(true), "");
    // Without XDG_DATA_HOME the data folder is ~/.local/share.
    test::setEnvironment("HOME", "/home/someone");
    EXPECT_EQ(PresetFolder::locate(false), "/home/someone/.local/share/VORDEL92/Mirrafex/Presets");
    // A relative XDG_DATA_HOME is not valid and falls back the same way.
    test::setEnvironment("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(PresetFolder::locate(false), "/home/someone/.local/share/VORDEL92/Mirrafex/Presets");
    test::setEnvironment("XDG_DATA_HOME", "");
    test::setEnvironment("HOME", savedHome);
#else
    EXPECT_EQ(PresetFolder::locate(true), "");
#endif
    EXPECT_TRUE(PresetFolder::listNames("").empty());
}

TEST(PresetFolder, ListsPresetFilesByTheirBytes)
{
    test::PresetHome home;
    for (const char* name : {"c", "B", "a1", "\xC3\x89t\xC3\xA9", "Zed"})
        home.writePreset(name, "# Mirrafex preset\n");
    home.writePreset("", "a file named only by the extension"); // ".mxp"
    // A folder with the extension and a .txt file must both be skipped.
    std::filesystem::create_directories(home.folder() / "folder.mxp");
    std::ofstream(home.folder() / "notes.txt") << "not a preset";
    // Byte order puts uppercase before lowercase, and the name that starts with byte 0xC3 after
    // every ASCII name.
    EXPECT_EQ(PresetFolder::listNames(PresetFolder::locate(false)),
        (std::vector<std::string> {"B", "Zed", "a1", "c", "\xC3\x89t\xC3\xA9"}));
}

} // namespace
} // namespace mirrafex
