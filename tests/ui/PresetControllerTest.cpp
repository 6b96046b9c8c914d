/*
 * Tests PresetController on EditorFixture, which provides a recording host, a fake window, the
 * editor, the shared editor state and a temporary preset folder. The list always puts the six
 * factory presets first, then user files in byte order. Loading sends only the parameters that
 * differ, each in its own gesture, and names the preset to the host. Saving cleans the typed name
 * and writes through a temporary file. A failed save keeps the dialog open with a message.
 */
#include "ui/PresetController.hpp"

#include "tests/ui/EditorTestSupport.hpp"
#include "ui/presets/FactoryPresets.hpp"
#include "ui/presets/PresetFile.hpp"
#include "ui/presets/PresetKeys.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace mirrafex {
namespace {

using test::HostCall;

// List index of the "Octave Sides" factory preset, the sixth entry.
constexpr int kOctaveSides = 5;

using test::key;

class PresetControllerTest : public test::EditorFixture {
protected:
    std::vector<std::string> entryNames() const
    {
        std::vector<std::string> names;
        for (const PresetEntry& entry : state.presetEntries)
            names.push_back(entry.name);
        return names;
    }
    // Types a name into a freshly opened dialog and saves.
    void saveAs(const std::string& name)
    {
        presets.openSaveDialog();
        state.saveName = name;
        state.saveNameSelected = false;
        presets.savePreset();
    }
    // Only user entries match, and -1 means not found, an index that loadPresetEntry ignores.
    int userEntry(const std::string& name) const
    {
        for (size_t i = 0; i < state.presetEntries.size(); ++i) {
            if (!state.presetEntries[i].factory && state.presetEntries[i].name == name)
                return static_cast<int>(i);
        }
        return -1;
    }
};

// Byte order puts "B" before "a1" and "c", since uppercase ASCII sorts before lowercase.
TEST_F(PresetControllerTest, TheListHoldsTheFactoryPresetsThenTheUsersInByteOrder)
{
    for (const char* name : {"c", "B", "a1"})
        home.writePreset(name, "");
    presets.openPresetList();
    EXPECT_EQ(entryNames(),
        (std::vector<std::string> {"Init", "Wide Reverb Sides", "Amped Mid, Wet Sides", "Phased Sides", "Clean Low End",
            "Octave Sides", "B", "a1", "c"}));
    for (size_t i = 0; i < state.presetEntries.size(); ++i)
        EXPECT_EQ(state.presetEntries[i].factory, i < 6) << i;

    // Rebuilt on every opening, not kept.
    home.writePreset("d", "");
    presets.openPresetList();
    // 6 factory entries plus 4 user files gives 10 entries.
    EXPECT_EQ(state.presetEntries.size(), 10u);
}

// Init equals the base values, so no parameter is sent. The name still goes to the host as state,
// and the modified mark is cleared.
TEST_F(PresetControllerTest, LoadingInitOverTheBaseValuesSendsNothingButNamesThePreset)
{
    state.presetName = "Something";
    editor.setPresetModified(true);
    presets.openPresetList();
    presets.loadPresetEntry(0);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(host.states, (std::vector<std::pair<std::string, std::string>> {{"preset_name", "Init"}}));
    EXPECT_EQ(state.presetName, "Init");
    EXPECT_FALSE(editor.presetModified());
}

TEST_F(PresetControllerTest, LoadingSendsEachChangedValueInAGestureOfItsOwn)
{
    editor.setPresetModified(true);
    presets.openPresetList();
    presets.loadPresetEntry(kOctaveSides);
    // Of the preset's values only these differ from the base: effect, volume and pitch per side.
    std::vector<HostCall> expected;
    for (const auto& [name, value] : std::vector<std::pair<const char*, float>> {{"side_l_type", 1.0f},
             {"side_l_vol", -6.0f}, {"side_l_pitch_pitch", 12.0f}, {"side_r_type", 1.0f}, {"side_r_vol", -6.0f},
             {"side_r_pitch_pitch", 12.0f}}) {
        expected.push_back({HostCall::kBegin, key(name), 0.0f});
        expected.push_back({HostCall::kSet, key(name), value});
        expected.push_back({HostCall::kEnd, key(name), 0.0f});
    }
    EXPECT_EQ(host.calls, expected);
    // After loading, every editor value equals the preset's values, not only the six that were
    // sent.
    EXPECT_EQ(editor.values(), factoryPresetValues(kOctaveSides));
    EXPECT_EQ(state.presetName, "Octave Sides");
    EXPECT_FALSE(editor.presetModified());
}

// Values are cleaned before they are sent. A type of 2.6 rounds to 3, a volume of 99 clamps to 12,
// and a switch at 0.2 reads as off.
TEST_F(PresetControllerTest, AUserPresetIsCleanedOnLoading)
{
    home.writePreset("Odd", "# Mirrafex preset\nmid_type=2.6\nmid_vol=99\nlink_lr=0.2\n");
    presets.openPresetList();
    presets.loadPresetEntry(userEntry("Odd"));
    EXPECT_EQ(host.sentValues(),
        (std::vector<std::pair<int, float>> {
            {key("link_lr"), 0.0f}, {key("mid_type"), 3.0f}, {key("mid_vol"), 12.0f}}));
    EXPECT_EQ(state.presetName, "Odd");
}

// A vanished file, a negative index and an index one past the end all load nothing and keep the
// earlier name.
TEST_F(PresetControllerTest, APresetRemovedAfterListingLoadsNothing)
{
    home.writePreset("Gone", "mid_type=2\n");
    presets.openPresetList();
    std::filesystem::remove(home.file("Gone"));
    state.presetName = "Before";
    presets.loadPresetEntry(userEntry("Gone"));
    presets.loadPresetEntry(-1);
    presets.loadPresetEntry(static_cast<int>(state.presetEntries.size()));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(host.states.empty());
    EXPECT_EQ(state.presetName, "Before");
}

TEST_F(PresetControllerTest, SavingTheFreshStateWritesItsLinesAndNamesThePreset)
{
    editor.setPresetModified(true);
    saveAs("Fresh");
    EXPECT_FALSE(state.saveDialogOpen);
    EXPECT_EQ(state.saveMessage, "");
    EXPECT_EQ(home.readPreset("Fresh"), PresetFile::format(basePresetValues()));
    // The header line is 18 characters and "link_lr=1\n" is 10, so the first 28 characters hold
    // exactly these two lines.
    EXPECT_EQ(home.readPreset("Fresh").substr(0, 28), "# Mirrafex preset\nlink_lr=1\n");
    EXPECT_EQ(state.presetName, "Fresh");
    EXPECT_FALSE(editor.presetModified());
    EXPECT_EQ(host.states, (std::vector<std::pair<std::string, std::string>> {{"preset_name", "Fresh"}}));
}

TEST_F(PresetControllerTest, TheTypedNameIsCleanedBeforeSaving)
{
    // Surrounding spaces are trimmed, and '/' and '.' are dropped, leaving "mypresetold".
    saveAs("  my/preset.old  ");
    EXPECT_TRUE(std::filesystem::exists(home.file("mypresetold")));
    EXPECT_EQ(state.presetName, "mypresetold");
}

TEST_F(PresetControllerTest, ASaveThatCannotHappenKeepsTheDialogOpenWithItsMessage)
{
    struct Case {
        const char* typed;
        const char* message;
    };
    // A name that becomes empty after cleaning gets "NAME IS EMPTY". Reserved device names fail as
    // a folder write, whatever the platform or letter case.
    const Case cases[] = {
        {"   ", "NAME IS EMPTY"},
        {"./:", "NAME IS EMPTY"},
        {"con", "COULD NOT WRITE THE PRESET FOLDER"}, // no file on Windows: refused everywhere
        {"LPT1", "COULD NOT WRITE THE PRESET FOLDER"},
    };
    for (const Case& c : cases) {
        saveAs(c.typed);
        EXPECT_TRUE(state.saveDialogOpen) << c.typed;
        EXPECT_EQ(state.saveMessage, c.message) << c.typed;
    }
    EXPECT_FALSE(std::filesystem::exists(home.folder() / "con.mxp"));
    EXPECT_TRUE(host.states.empty());
    // No failed save renames the preset or tells the host.
    EXPECT_EQ(state.presetName, "Init");
}

TEST_F(PresetControllerTest, WithoutAFolderOrWhenTheFileCannotBeWrittenTheMessageSaysSo)
{
    // The temporary path is taken by a directory, so the write fails before the old "Bass" file is
    // replaced.
    home.writePreset("Bass", "old\n");
    // The temporary file cannot be made: the old preset stays as it was.
    std::filesystem::create_directories(home.folder() / "Bass.mxp.tmp");
    saveAs("Bass");
    EXPECT_EQ(state.saveMessage, "COULD NOT WRITE THE PRESET FOLDER");
    EXPECT_TRUE(state.saveDialogOpen);
    EXPECT_EQ(home.readPreset("Bass"), "old\n");

    // With no data folder variable, and an empty HOME outside Windows, there is no preset folder
    // at all.
    test::setEnvironment(test::kDataFolderVariable, "");
#ifndef _WIN32
    const char* userHome = std::getenv("HOME");
    const std::string savedHome = userHome != nullptr ? userHome : "";
    test::setEnvironment("HOME", "");
#endif
    saveAs("Anything");
    EXPECT_EQ(state.saveMessage, "COULD NOT WRITE THE PRESET FOLDER");
    presets.openPresetList();
    // The list then falls back to the factory presets alone.
    EXPECT_EQ(state.presetEntries.size(), 6u) << "only the factory presets";
#ifndef _WIN32
    // HOME is restored so later tests find their usual environment.
    test::setEnvironment("HOME", savedHome);
#endif
}

TEST_F(PresetControllerTest, TheDialogProposesANameSelectsItAndTakesTheKeyboard)
{
    home.writePreset("Preset 01", "");
    home.writePreset("Preset 03", "");
    home.writePreset("Bass", "");
    // The proposal is the first unused "Preset NN": 01 and 03 exist, so 02. The name is selected,
    // and the window is asked for keyboard focus once.
    presets.openSaveDialog();
    EXPECT_EQ(state.saveName, "Preset 02");
    EXPECT_TRUE(state.saveDialogOpen);
    EXPECT_TRUE(state.saveNameSelected);
    EXPECT_EQ(window.focusRequests, 1);

    state.presetName = "Bass";
    state.saveMessage = "NAME IS EMPTY";
    // A named current preset is proposed instead, and any old message is cleared.
    presets.openSaveDialog();
    EXPECT_EQ(state.saveName, "Bass");
    EXPECT_EQ(state.saveMessage, "");
    // Saving then overwrites that preset.
    presets.savePreset();
    EXPECT_EQ(home.readPreset("Bass"), PresetFile::format(basePresetValues()));
}

// The preset folder under a data folder with non-ASCII characters, and a preset named likewise:
// saved, listed and loaded back (on Windows through the wide-character file interface).
TEST(PresetRoundTrip, ANonAsciiNameIsSavedListedAndLoaded)
{
    // The folder and preset names are given as UTF-8 byte sequences.
    test::PresetHome home("mirrafex-pr\xC3\xA9sets \xE2\x98\x80");
    test::RecordingHost host;
    test::FakeWindow window;
    LinkedEditor editor {host};
    EditorState state;
    UndoController undo {editor, state, host};
    PresetController presets {state, editor, undo, host, window};
    const std::string name = "\xC3\x89t\xC3\xA9 \xE2\x98\x80 \xD0\x91\xD0\xB0\xD1\x81";
    // mirrorValue sets the values without host calls, so only the saved file can carry them to the
    // second editor.
    editor.mirrorValue(key("mid_type"), 4.0f);
    editor.mirrorValue(key("mid_reverb_decay"), 3.7f);

    presets.openSaveDialog();
    state.saveName = name;
    presets.savePreset();
    ASSERT_EQ(state.saveMessage, "");
    EXPECT_TRUE(std::filesystem::exists(home.file(name)));

    // A second editor, state and controller share only the host and window, so the load must come
    // from the file on disk.
    LinkedEditor fresh {host};
    EditorState freshState;
    UndoController freshUndo {fresh, freshState, host};
    PresetController freshPresets {freshState, fresh, freshUndo, host, window};
    freshPresets.openPresetList();
    // Six factory entries plus the one saved preset, which therefore sits at index 6.
    ASSERT_EQ(freshState.presetEntries.size(), 7u);
    EXPECT_EQ(freshState.presetEntries[6].name, name);
    freshPresets.loadPresetEntry(6);
    EXPECT_EQ(fresh.value(key("mid_type")), 4.0f);
    EXPECT_EQ(fresh.value(key("mid_reverb_decay")), 3.7f);
    EXPECT_EQ(freshState.presetName, name);
}

} // namespace
} // namespace mirrafex
