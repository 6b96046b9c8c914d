/*
 * Drives InputController through the EditorFixture with presses, motions, wheel steps, keys and
 * characters given at design positions. Each test then checks three things: the parameter values
 * read back from the LinkedEditor, the flags the controller leaves in EditorState, and the ordered
 * calls the RecordingHost recorded. SetUp turns the side link off, so only tests that call
 * linkedVolumes or set link_lr see linked knobs. The click helper leaves the fake clock alone,
 * while drag and doubleClick advance it, so whether two presses form a double click depends on
 * which helpers a test chains.
 */
#include "ui/InputController.hpp"

#include "tests/ui/EditorTestSupport.hpp"
#include "ui/KnobIds.hpp"
#include "ui/ValueDisplay.hpp"
#include "ui/presets/PresetKeys.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace mirrafex {
namespace {

using test::HostCall;
using test::kEffectKnobY;
using test::kMixY;
using test::kNoModifiers;
using test::kPanelX;

// Channel numbers index kPanelX (Side L, Mid, Side R) and serve as the channel argument of knobId
// and editor.movesWith.
constexpr int kSideL = 0;
constexpr int kMid = 1;
constexpr int kSideR = 2;

// Design y of each panel's effect selector row; its left arrow is at the panel's x - 80, its name
// at the centre and its right arrow at + 80.
constexpr float kSelectorY = 189.0f;
constexpr float kVolumeY = 584.0f;
// The effect value texts lie 46 units below the effect knob row at kEffectKnobY, where a double
// click opens the entry field.
constexpr float kEffectValueY = 508.0f; // the value texts under the knobs
constexpr float kMixValueY = 366.0f;
// Volume value texts sit 9 units below the volume knob centres and to their right (see
// volumeValueX).
constexpr float kVolumeValueY = 593.0f;

// The volume knob is 52 units left of its panel's centre; for Side L that is 160 - 52 = 108.
float volumeX(int channel)
{
    return kPanelX[channel] - 52.0f;
}
// The volume value text is 8 units left of the panel centre; for Side L that is 152, right of the
// knob at 108.
float volumeValueX(int channel)
{
    return kPanelX[channel] - 8.0f;
}

using test::key;

class InputControllerTest : public test::EditorFixture {
protected:
    // Link off by default keeps a change on one side from also moving the other, so
    // single-parameter expectations hold.
    void SetUp() override
    {
        given(kParamLinkLr, 0.0f); // most cases look at one channel alone
    }
    // given writes a value without recording a host call: ADragSendsInsideOneGesturePerParameter
    // expects the first recorded call to be the drag's own begin.
    void given(int index, float value) { editor.mirrorValue(index, value); }
    void given(const char* name, float value) { given(key(name), value); }
    float value(const char* name) const { return editor.value(key(name)); }

    // Returns whether the press was taken. The clock does not advance here, so a second click
    // within 400 ms on the same knob is read as a double click; doubleClick relies on that.
    bool click(float x, float y)
    {
        const bool handled = input.mouseButton(kPrimaryButton, true, x, y);
        input.mouseButton(kPrimaryButton, false, x, y);
        return handled;
    }
    // Press, move up by `distance` in `steps` equal motions, release; then time passes.
    void drag(float x, float y, float distance, int steps = 10, unsigned modifiers = kNoModifiers)
    {
        input.mouseButton(kPrimaryButton, true, x, y);
        for (int i = 1; i <= steps; ++i)
            input.motion(x, y - distance * i / steps, modifiers);
        input.mouseButton(kPrimaryButton, false, x, y - distance);
        window.advanceMilliseconds(1000); // so the next press is no double click
    }
    // Each ASCII byte becomes one character event whose code is the byte itself; other bytes are
    // taken as the lead of a two-byte UTF-8 sequence.
    void type(const std::string& text)
    {
        for (size_t i = 0; i < text.size(); ++i) {
            const unsigned char lead = static_cast<unsigned char>(text[i]);
            if (lead < 0x80) {
                input.character(lead, text.substr(i, 1).c_str());
                continue;
            }
            // One character event per UTF-8 sequence (two-byte sequences are enough here).
            const std::string sequence = text.substr(i, 2);
            // The code point joins the lead's low five bits with the continuation's low six;
            // "\xC3\xA9" gives (0x03 << 6) | 0x29 = 0xE9, sent together with both bytes as its
            // text.
            const uint32_t code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            input.character(code, sequence.c_str());
            // Skips the continuation byte that was just consumed.
            ++i;
        }
    }
    // A full press and release, so no key stays held for the next event.
    void pressKey(unsigned code)
    {
        input.key(true, code);
        input.key(false, code);
    }
    void openSaveDialog() { click(826.0f, 34.0f); }
    // The 100 ms gap keeps both clicks inside the 400 ms double-click window. The closing 1000 ms
    // makes sure a following click starts a new sequence.
    void doubleClick(float x, float y)
    {
        click(x, y);
        window.advanceMilliseconds(100);
        click(x, y);
        window.advanceMilliseconds(1000);
    }
    // Opens the entry field by a double click on a value text, types, and presses Enter.
    void typeValue(float x, float y, const std::string& text)
    {
        doubleClick(x, y);
        // An ASSERT failure returns from this helper only, so the calling test continues and
        // reports its own expectations as well.
        ASSERT_GE(state.entryKnob, 0) << "the entry field opened";
        type(text);
        pressKey(kKeyEnterCode);
    }
    // Link on first, then both volumes, so the two sides start at different values and tests can
    // see travel being carried over rather than values being copied.
    void linkedVolumes(float left, float right)
    {
        given("link_lr", 1.0f);
        given("side_l_vol", left);
        given("side_r_vol", right);
    }
};

TEST_F(InputControllerTest, DragDistancesAndSensitivities)
{
    struct Case {
        const char* parameter;
        float start;
        float x, y;
        float distance;
        unsigned modifiers;
        float expected;
    };
    const Case cases[] = {
        {"side_l_delay_mix", 0.0f, kPanelX[kSideL], kMixY, 250.0f, kNoModifiers, 100.0f}, // 0.004 per unit
        {"side_l_delay_mix", 0.0f, kPanelX[kSideL], kMixY, 250.0f, kShiftModifier, 10.0f}, // fine: a tenth
        {"side_l_delay_mix", 50.0f, kPanelX[kSideL], kMixY, -100.0f, kNoModifiers, 10.0f}, // down lowers
        {"side_l_delay_feedback", 0.0f, kPanelX[kSideL], kEffectKnobY, 200.0f, kNoModifiers, 95.0f}, // 0.005
        {"side_l_delay_feedback", 0.0f, kPanelX[kSideL], kEffectKnobY, 100.0f, kNoModifiers, 47.5f},
        {"side_l_vol", -60.0f, kPanelX[kSideL] - 52.0f, 584.0f, 200.0f, kNoModifiers, 12.0f},
        {"side_l_vol", 0.0f, kPanelX[kSideL] - 52.0f, 584.0f, 20.0f, kShiftModifier, 0.7f},
    };
    // The Delay type is needed so the knobs at kMixY and kEffectKnobY are the delay parameters
    // named in the cases.
    given("side_l_type", kEffectDelay);
    for (const Case& c : cases) {
        given(c.parameter, c.start);
        drag(c.x, c.y, c.distance, 10, c.modifiers);
        EXPECT_NEAR(value(c.parameter), c.expected, 0.5f) << c.parameter << " over " << c.distance;
    }
}

TEST_F(InputControllerTest, ADragSendsInsideOneGesturePerParameter)
{
    given("side_l_type", kEffectDelay);
    given("side_l_delay_mix", 0.0f);
    drag(kPanelX[kSideL], kMixY, 50.0f, 5);
    // At least a begin, one value and an end: five motions send one value each.
    ASSERT_GE(host.calls.size(), 3u);
    EXPECT_EQ(host.calls.front(), (HostCall {HostCall::kBegin, key("side_l_delay_mix"), 0.0f}));
    EXPECT_EQ(host.calls.back(), (HostCall {HostCall::kEnd, key("side_l_delay_mix"), 0.0f}));
    for (size_t i = 1; i + 1 < host.calls.size(); ++i)
        EXPECT_EQ(host.calls[i].kind, HostCall::kSet);
    // The release clears the drag.
    EXPECT_EQ(state.dragKnob, -1);
}

// Integer steps keep the fraction between motions, so one-unit motions still add up.
TEST_F(InputControllerTest, ASlowPitchDragAccumulatesSemitones)
{
    // The pitch knob is the leftmost effect knob (panel x - 80) once the Pitch type is set.
    given("side_l_type", kEffectPitch);
    const float x = kPanelX[kSideL] - 80.0f;
    input.mouseButton(kPrimaryButton, true, x, kEffectKnobY);
    std::vector<float> seen;
    for (int unit = 1; unit <= 25; ++unit) {
        // One-unit motions move only 0.24 semitones each, so a knob that rounded each step on its
        // own would never move; the test reads the value after every unit.
        input.motion(x, kEffectKnobY - unit, kNoModifiers);
        seen.push_back(value("side_l_pitch_pitch"));
    }
    input.mouseButton(kPrimaryButton, false, x, kEffectKnobY - 25);
    // 25 units of 0.005 travel over 48 semitones: 6 semitones, one about every 4.17 units.
    EXPECT_EQ(seen.back(), 6.0f);
    EXPECT_EQ(seen[0], 0.0f);
    // seen[3] is read after the fourth unit: 4 * 0.24 = 0.96 rounds to 1.
    EXPECT_EQ(seen[3], 1.0f); // after 4 units: 0.96 of a semitone rounds up
    // Accumulating must never jump more than one semitone per unit of motion.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i] - seen[i - 1], 1.0f);
}

TEST_F(InputControllerTest, ASecondPressWithin400MillisecondsResetsTheKnob)
{
    given("side_l_type", kEffectDelay);
    // 399 ms lies inside the double-click window and 401 ms outside it, so the loop checks both
    // sides of the 400 ms limit.
    for (const int gap : {399, 401}) {
        given("side_l_delay_mix", 60.0f);
        // Clears the click memory the previous iteration left behind, so each round starts with a
        // fresh first click.
        state.lastClickKnob = -1;
        host.clear();
        click(kPanelX[kSideL], kMixY);
        window.advanceMilliseconds(gap);
        input.mouseButton(kPrimaryButton, true, kPanelX[kSideL], kMixY);
        if (gap == 399) {
            EXPECT_EQ(value("side_l_delay_mix"), 30.0f) << "Delay mix resets to its default";
            EXPECT_EQ(state.dragKnob, -1) << "no drag after a double click";
            EXPECT_EQ(host.sentValues(), (std::vector<std::pair<int, float>> {{key("side_l_delay_mix"), 30.0f}}));
        } else {
            EXPECT_EQ(value("side_l_delay_mix"), 60.0f);
            // Without a reset the second press starts a new drag on Delay mix's knob instead.
            EXPECT_EQ(state.dragKnob, knobId(kSlotMix, kSideL)) << "a second drag starts";
        }
        input.mouseButton(kPrimaryButton, false, kPanelX[kSideL], kMixY);
        window.advanceMilliseconds(1000);
    }
}

TEST_F(InputControllerTest, WheelStepsByControlKind)
{
    struct Case {
        const char* parameter;
        float start;
        float x, y;
        float delta;
        unsigned modifiers;
        float expected;
    };
    // Same x as volumeX(kSideL), written out here.
    const float volumeX = kPanelX[kSideL] - 52.0f;
    const Case cases[] = {
        {"side_l_vol", 0.0f, volumeX, 584.0f, 1.0f, kNoModifiers, 0.5f}, // 0.5 dB
        {"side_l_vol", 0.0f, volumeX, 584.0f, 1.0f, kShiftModifier, 0.1f}, // 0.1 dB
        {"side_l_vol", 0.0f, volumeX, 584.0f, -1.0f, kNoModifiers, -0.5f},
        {"side_l_vol", 12.0f, volumeX, 584.0f, 1.0f, kNoModifiers, 12.0f}, // at the end already
        {"side_l_filter_mode", 0.0f, kPanelX[kSideL] + 80.0f, kEffectKnobY, 1.0f, kNoModifiers, 1.0f}, // one mode
        {"side_l_filter_mode", 2.0f, kPanelX[kSideL] + 80.0f, kEffectKnobY, -1.0f, kShiftModifier, 1.0f},
        {"side_l_filter_reso", 50.0f, kPanelX[kSideL], kEffectKnobY, 1.0f, kNoModifiers, 51.0f}, // 0.01 travel
    };
    given("side_l_type", kEffectFilter);
    for (const Case& c : cases) {
        given(c.parameter, c.start);
        // The arguments are x, y, the horizontal delta, the vertical delta and the modifiers.
        EXPECT_TRUE(input.scroll(c.x, c.y, 0.0f, c.delta, c.modifiers));
        EXPECT_FLOAT_EQ(value(c.parameter), c.expected) << c.parameter << " from " << c.start;
    }
    given("side_l_vol", 0.0f);
    host.clear();
    // Even a single notch goes to the host as its own begin, value, end.
    input.scroll(volumeX, 584.0f, 0.0f, 1.0f, kNoModifiers);
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.front().kind, HostCall::kBegin);
    EXPECT_EQ(host.calls.back().kind, HostCall::kEnd);
    // Returns false where no knob lies under the pointer, so the host can use the wheel.
    EXPECT_FALSE(input.scroll(450.0f, 650.0f, 0.0f, 1.0f, kNoModifiers)) << "no knob under the wheel";
}

TEST_F(InputControllerTest, ThePresetListScrollsBetweenItsFirstAndLastPage)
{
    // Fourteen user presets join those already listed; the list then holds 20 entries.
    for (int i = 0; i < 14; ++i)
        home.writePreset("User " + std::to_string(10 + i), "");
    click(600.0f, 30.0f);
    ASSERT_TRUE(state.presetListOpen);
    ASSERT_EQ(state.presetEntries.size(), 20u);
    // Twelve steps down try to pass the end; the scroll stops at 8.
    for (int i = 0; i < 12; ++i)
        input.scroll(600.0f, 100.0f, 0.0f, -1.0f, kNoModifiers); // wheel down shows later rows
    EXPECT_EQ(state.presetListScroll, 8);
    // Pointer y 100 lies in row (100 - 53) / 22 = 2 of the visible rows; with scroll 8 that row
    // shows entry 10.
    EXPECT_EQ(state.presetListHover, 10) << "the row under the pointer after scrolling";
    for (int i = 0; i < 12; ++i)
        input.scroll(600.0f, 100.0f, 0.0f, 1.0f, kNoModifiers);
    EXPECT_EQ(state.presetListScroll, 0);

    // A click on the sixth row loads that entry and closes the list.
    input.scroll(600.0f, 100.0f, 0.0f, -1.0f, kNoModifiers);
    // Row k's centre is at 53 + 22 * k + 11; k = 5 is the sixth visible row. After one step down
    // it shows entry 6, which is "User 10".
    click(600.0f, 53.0f + 22.0f * 5 + 11.0f);
    EXPECT_FALSE(state.presetListOpen);
    EXPECT_EQ(state.presetName, "User 10");
}

TEST_F(InputControllerTest, InvertArmsTheSideLinkAndDisarmsAlone)
{
    // Turning invert on also turns the side link on. Invert's whole begin, set, end goes out
    // before the link's.
    click(520.0f, 72.0f);
    EXPECT_EQ(value("invert_lr"), 1.0f);
    EXPECT_EQ(value("link_lr"), 1.0f);
    EXPECT_EQ(host.calls,
        (std::vector<HostCall> {{HostCall::kBegin, 3, 0}, {HostCall::kSet, 3, 1}, {HostCall::kEnd, 3, 0},
            {HostCall::kBegin, 0, 0}, {HostCall::kSet, 0, 1}, {HostCall::kEnd, 0, 0}}));
    // Turning invert off leaves the link as it is, and the preset counts as modified.
    click(520.0f, 72.0f);
    EXPECT_EQ(value("invert_lr"), 0.0f);
    EXPECT_EQ(value("link_lr"), 1.0f);
    EXPECT_TRUE(editor.presetModified());
}

TEST_F(InputControllerTest, AnInvertedSideLinkMovesThePitchesApart)
{
    given("link_lr", 1.0f);
    given("invert_lr", 1.0f);
    given("side_l_type", kEffectPitch);
    given("side_r_type", kEffectPitch);
    // 50 units of 0.005 are a quarter of the travel; over 48 semitones that is 12. The inverted
    // link moves Side R the same travel in the opposite direction.
    drag(kPanelX[kSideL] - 80.0f, kEffectKnobY, 50.0f); // a quarter of the travel
    EXPECT_EQ(value("side_l_pitch_pitch"), 12.0f);
    EXPECT_EQ(value("side_r_pitch_pitch"), -12.0f);
}

TEST_F(InputControllerTest, SwitchesSelectorsAndTheEffectList)
{
    // The left arrow steps down from Off (0) and wraps to the last type, 6. The right arrow then
    // wraps back to 0.
    click(kPanelX[kMid] - 80.0f, kSelectorY); // left arrow on Off wraps to Phaser
    EXPECT_EQ(value("mid_type"), 6.0f);
    click(kPanelX[kMid] + 80.0f, kSelectorY);
    EXPECT_EQ(value("mid_type"), 0.0f);

    given("link_lr", 1.0f);
    click(kPanelX[kSideR], kSelectorY); // the name opens the list
    EXPECT_EQ(state.effectListChannel, kSideR);
    // Effect list rows are 30 units tall from y 217; + 15 is the centre of row 4. Hovering it sets
    // effectListHover.
    input.motion(kPanelX[kSideR], 217.0f + 30.0f * 4 + 15.0f, kNoModifiers);
    EXPECT_EQ(state.effectListHover, 4);
    // Picking row 4 sets type 4 on Side R and, through the link, on Side L; Mid is not in the
    // link.
    click(kPanelX[kSideR], 217.0f + 30.0f * 4 + 15.0f); // Reverb, on both linked sides
    EXPECT_EQ(state.effectListChannel, -1);
    EXPECT_EQ(value("side_r_type"), 4.0f);
    EXPECT_EQ(value("side_l_type"), 4.0f);
    EXPECT_EQ(value("mid_type"), 0.0f);

    click(kPanelX[kSideR], kSelectorY);
    host.clear();
    // A press outside the open list is taken (returns true) and only closes it.
    EXPECT_TRUE(click(20.0f, 650.0f)); // outside the list: closes, changes nothing
    EXPECT_EQ(state.effectListChannel, -1);
    EXPECT_TRUE(host.calls.empty());

    // The on switch lies 67 units right of the Mid panel centre, on the volume row.
    click(kPanelX[kMid] + 67.0f, 584.0f); // on switch
    EXPECT_EQ(value("mid_on"), 0.0f);
    click(828.0f, 72.0f); // auto gain
    EXPECT_EQ(value("auto_gain"), 0.0f);
    // The link button between Side L and Mid is at x 305 on the mix row.
    click(305.0f, kMixY); // mid-left link button
    EXPECT_EQ(value("link_ml"), 1.0f);
}

TEST_F(InputControllerTest, TypingIntoTheSaveDialog)
{
    openSaveDialog();
    ASSERT_TRUE(state.saveDialogOpen);
    EXPECT_EQ(state.saveName, "Preset 01");
    // The proposed name starts out selected, so the first typed character replaces it whole.
    type("\xC3\xA9"); // é replaces the selected proposal
    type("a");
    EXPECT_EQ(state.saveName,
        "\xC3\xA9"
        "a");
    // Backspace removes a whole UTF-8 character: both bytes of é go at once.
    pressKey(kKeyBackspaceCode);
    EXPECT_EQ(state.saveName, "\xC3\xA9");
    pressKey(kKeyBackspaceCode);
    EXPECT_EQ(state.saveName, "");
    // Backspace on an empty name leaves it empty.
    pressKey(kKeyBackspaceCode);
    EXPECT_EQ(state.saveName, "");

    // Up to 27 bytes a character is appended; at 28 nothing more goes in.
    type(std::string(27, 'x'));
    type("y");
    EXPECT_EQ(state.saveName, std::string(27, 'x') + "y");
    type("z");
    EXPECT_EQ(state.saveName.size(), 28u);
    // Control characters come as key events; as characters they do nothing.
    EXPECT_TRUE(input.character(8, "\b"));
    EXPECT_EQ(state.saveName.size(), 28u);

    // Backspace over a still selected proposal clears it whole.
    pressKey(kKeyEscapeCode);
    EXPECT_FALSE(state.saveDialogOpen);
    openSaveDialog();
    // Reopening selects the proposal again, and Delete on a selected proposal clears it and drops
    // the selection.
    pressKey(kKeyDeleteCode);
    EXPECT_EQ(state.saveName, "");
    EXPECT_FALSE(state.saveNameSelected);
}

TEST_F(InputControllerTest, EnterSavesAndATypedKeyClearsTheMessage)
{
    openSaveDialog();
    // A name of spaces only is refused with a message, and the dialog stays open.
    type("   ");
    pressKey(kKeyEnterCode);
    EXPECT_EQ(state.saveMessage, "NAME IS EMPTY");
    EXPECT_TRUE(state.saveDialogOpen);
    type("Bass");
    // Typing clears the message before the next Enter.
    EXPECT_EQ(state.saveMessage, "");
    pressKey(kKeyEnterCode);
    EXPECT_FALSE(state.saveDialogOpen);
    EXPECT_EQ(state.presetName, "Bass");
    // Saving writes the file into the fixture's own preset folder and makes the saved name the
    // current preset.
    EXPECT_TRUE(std::filesystem::exists(home.file("Bass")));
}

TEST_F(InputControllerTest, SaveDialogClicks)
{
    openSaveDialog();
    // A press inside the dialog is always taken, even where it hits no button.
    EXPECT_TRUE(click(300.0f, 240.0f)); // inside, not on a button
    EXPECT_TRUE(state.saveDialogOpen);
    input.motion(500.0f, 327.0f, kNoModifiers);
    // (500, 327) lies on the SAVE button, whose centre is at 539; the hover index for SAVE is 2.
    EXPECT_EQ(state.saveDialogHover, 2);
    EXPECT_TRUE(click(100.0f, 600.0f)); // outside: closes without saving
    EXPECT_FALSE(state.saveDialogOpen);
    openSaveDialog();
    click(361.0f, 327.0f); // CANCEL
    EXPECT_FALSE(state.saveDialogOpen);
    openSaveDialog();
    click(539.0f, 327.0f); // SAVE
    EXPECT_FALSE(state.saveDialogOpen);
    // SAVE without typing stores the proposal "Preset 01".
    EXPECT_TRUE(std::filesystem::exists(home.file("Preset 01")));
}

TEST_F(InputControllerTest, KeysAndOtherButtonsGoToTheHostWhenNothingTakesThem)
{
    // Returning false hands an event to the host; nothing here is taken.
    EXPECT_FALSE(input.key(true, 'a'));
    EXPECT_FALSE(input.character('a', "a"));
    EXPECT_FALSE(input.mouseButton(3, true, kPanelX[kMid], kMixY));
    // A release with no drag in progress, and a press on empty space, are both left to the host.
    EXPECT_FALSE(input.mouseButton(kPrimaryButton, false, 450.0f, 650.0f)); // a release with no drag
    EXPECT_FALSE(input.mouseButton(kPrimaryButton, true, 450.0f, 650.0f)); // empty space
}

TEST_F(InputControllerTest, HoverFollowsThePointer)
{
    given("side_l_type", kEffectDelay);
    // Motion alone is not reported as taken, yet it updates the hover state.
    EXPECT_FALSE(input.motion(600.0f, 30.0f, kNoModifiers));
    EXPECT_EQ(state.hoverHeader, 1);
    input.motion(kPanelX[kSideL], kMixY, kNoModifiers);
    EXPECT_EQ(state.hoverHeader, 0);
    EXPECT_EQ(state.hoverKnob, knobId(kSlotMix, kSideL));
    // With Mid set to Off its panel has no mix knob, so nothing is hovered.
    input.motion(kPanelX[kMid], kMixY, kNoModifiers); // the mid channel is Off: no knob
    EXPECT_EQ(state.hoverKnob, -1);
    input.motion(kPanelX[kSideL] + 80.0f, kSelectorY, kNoModifiers);
    EXPECT_EQ(state.hoverEffectChannel, kSideL);
    // Panel x + 80 on the selector row is the right arrow, segment 2.
    EXPECT_EQ(state.hoverEffectSegment, 2);
    input.motion(450.0f, 94.0f, kNoModifiers);
    EXPECT_EQ(state.hoverLinkButton, 0);
    input.motion(520.0f, 72.0f, kNoModifiers);
    EXPECT_TRUE(state.hoverInvert);
    input.motion(890.0f, 690.0f, kNoModifiers);
    EXPECT_TRUE(state.hoverGrip);
    // The second motion stays on the grip; with nothing changed no repaint is asked for.
    const int repaints = host.repaints;
    input.motion(891.0f, 691.0f, kNoModifiers);
    EXPECT_EQ(host.repaints, repaints) << "nothing changed, no repaint";
}

TEST_F(InputControllerTest, TheGripResizesKeepingTheAspect)
{
    // The press lands 10 units inside the bottom-right corner of the 900 x 700 window.
    input.mouseButton(kPrimaryButton, true, 890.0f, 690.0f);
    EXPECT_TRUE(state.resizing);
    // The right edge follows the pointer: 1190 + 10 = 1200 wide. The height keeps 7:9, so 1200 *
    // 700 / 900 = 933.3 becomes 933.
    input.motion(1190.0f, 900.0f, kNoModifiers); // the right edge follows: 1200 wide
    EXPECT_EQ(window.width, 1200);
    EXPECT_EQ(window.height, 933);
    // 0.6 of 900 x 700 is 540 x 420, the lower limit.
    input.motion(100.0f, 100.0f, kNoModifiers); // never below 0.6 of the design size
    EXPECT_EQ(window.width, 540);
    EXPECT_EQ(window.height, 420);
    EXPECT_TRUE(input.mouseButton(kPrimaryButton, false, 100.0f, 100.0f));
    EXPECT_FALSE(state.resizing);
}

TEST_F(InputControllerTest, TheAboutBoxClosesOnAnyClick)
{
    click(80.0f, 33.0f);
    EXPECT_TRUE(state.aboutOpen);
    // While the about box is open, a press on the logo only closes it and does not open it again.
    click(80.0f, 33.0f); // on the logo again: only closes
    EXPECT_FALSE(state.aboutOpen);
    click(80.0f, 33.0f);
    // Elsewhere a press closes the box and also acts: auto gain goes from 1 to 0.
    click(828.0f, 72.0f); // elsewhere: closes and the click goes on
    EXPECT_FALSE(state.aboutOpen);
    EXPECT_EQ(value("auto_gain"), 0.0f);
}

TEST_F(InputControllerTest, PointerPositionsAreMappedIntoTheCanvas)
{
    // At 1800 x 700 the height limits the scale to 1, and the 900-unit canvas is centred with
    // (1800 - 900) / 2 = 450 pixels on each side.
    window.width = 1800; // the canvas at scale 1 with 450-pixel margins
    click(828.0f + 450.0f, 72.0f);
    EXPECT_EQ(value("auto_gain"), 0.0f);
    // At 450 x 350 the scale is 0.5, so window pixels (414, 36) map to the auto gain switch at
    // (828, 72). The click turns it back from 0 to 1.
    window.width = 450; // half size
    window.height = 350;
    click(414.0f, 36.0f);
    EXPECT_EQ(value("auto_gain"), 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Gestures, resets and linked drags

// The linked knob moves by the same travel as the reset one, not to its own default: from -10
// and -20 dB the volumes go to 0 and -10 dB, whichever gesture resets.
TEST_F(InputControllerTest, EveryResetMovesLinkedKnobsByTheSameTravel)
{
    // Each case resets the Side L volume, at default 0 dB, by a different gesture. Side L goes
    // from -10 to 0, a travel of +10, and the linked Side R moves the same +10, from -20 to -10.
    // Both begins go out before both values, and both ends after them.
    const float x = volumeX(kSideL);
    struct Case {
        const char* gesture;
        std::function<void()> reset;
    };
    const Case cases[] = {
        {"double click",
            [&] {
                click(x, kVolumeY);
                window.advanceMilliseconds(100);
                click(x, kVolumeY);
            }},
        {"Ctrl+click",
            [&] {
                EXPECT_TRUE(input.mouseButton(kPrimaryButton, true, x, kVolumeY, kControlModifier));
                input.mouseButton(kPrimaryButton, false, x, kVolumeY, kControlModifier);
                // Ctrl+click resets on the press and must not leave a drag running.
                EXPECT_EQ(state.dragKnob, -1) << "no drag";
            }},
        {"right click",
            [&] {
                EXPECT_TRUE(input.mouseButton(kSecondaryButton, true, x, kVolumeY));
                EXPECT_TRUE(input.mouseButton(kSecondaryButton, false, x, kVolumeY)) << "its release is ours too";
            }},
    };
    const int left = key("side_l_vol");
    const int right = key("side_r_vol");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gesture);
        linkedVolumes(-10.0f, -20.0f);
        host.clear();
        c.reset();
        window.advanceMilliseconds(1000);
        EXPECT_EQ(value("side_l_vol"), 0.0f);
        EXPECT_EQ(value("side_r_vol"), -10.0f);
        // The host sees one edit per parameter: both begins first, then both values, then both
        // ends.
        EXPECT_EQ(host.calls,
            (std::vector<HostCall> {{HostCall::kBegin, left, 0}, {HostCall::kBegin, right, 0},
                {HostCall::kSet, left, 0.0f}, {HostCall::kSet, right, -10.0f}, {HostCall::kEnd, left, 0},
                {HostCall::kEnd, right, 0}}));
    }
    // A right click away from any knob goes to the host, press and release alike.
    EXPECT_FALSE(input.mouseButton(kSecondaryButton, true, 450.0f, 650.0f)) << "off the knobs: the host's";
    EXPECT_FALSE(input.mouseButton(kSecondaryButton, false, 450.0f, 650.0f));
}

// Hosts record every gesture pair, empty ones as well: a click on a knob, a reset of a knob at
// its default or a drag that ends where it began send nothing, and leave no undo step.
TEST_F(InputControllerTest, GesturesGoOutOnlyWithAChangedValue)
{
    // Delay mix starts at its default of 30 %.
    given("side_l_type", kEffectDelay); // its mix is at its default, 30 %
    const float x = kPanelX[kSideL];
    // A plain click with no motion changes nothing and sends nothing.
    click(x, kMixY);
    window.advanceMilliseconds(1000);
    // Double click, Ctrl+click and right click here each reset a value already at its default, so
    // none of them sends anything.
    doubleClick(x, kMixY);
    input.mouseButton(kPrimaryButton, true, x, kMixY, kControlModifier);
    input.mouseButton(kPrimaryButton, false, x, kMixY, kControlModifier);
    input.mouseButton(kSecondaryButton, true, x, kMixY);
    input.mouseButton(kSecondaryButton, false, x, kMixY);
    // Up 30 units and back again: the value goes away from 30 and returns to it, so this one does
    // go out as a gesture.
    input.mouseButton(kPrimaryButton, true, x, kMixY);
    input.motion(x, kMixY - 30.0f, kNoModifiers);
    input.motion(x, kMixY, kNoModifiers);
    input.mouseButton(kPrimaryButton, false, x, kMixY);
    EXPECT_EQ(value("side_l_delay_mix"), 30.0f);
    // The drag moved the value and back: that one is a gesture with its values.
    const std::vector<HostCall> dragged(host.calls);
    ASSERT_FALSE(dragged.empty());
    EXPECT_EQ(dragged.front().kind, HostCall::kBegin);
    EXPECT_EQ(dragged.back().kind, HostCall::kEnd);
    // Exactly one begin shows that the four earlier gestures recorded no calls at all.
    EXPECT_EQ(
        std::count_if(dragged.begin(), dragged.end(), [](const HostCall& c) { return c.kind == HostCall::kBegin; }), 1)
        << "everything before the drag sent nothing";
}

// All gestures of a linked drag begin before its first value and end after its last, so a
// host records one edit per parameter.
TEST_F(InputControllerTest, ALinkedDragBeginsEveryGestureFirstAndEndsThemLast)
{
    given("link_lr", 1.0f);
    given("side_l_type", kEffectDelay);
    given("side_r_type", kEffectDelay);
    // 50 units * 0.004 = 0.2 of the travel, taking 30 % to 50 %. Each of the five motions sends
    // one value for each side.
    drag(kPanelX[kSideR], kMixY, 50.0f, 5); // 0.2 of the travel: 30 -> 50 %, in five motions
    const int left = key("side_l_delay_mix");
    const int right = key("side_r_delay_mix");
    // Two begins, 5 * 2 values and two ends make 14 calls.
    ASSERT_EQ(host.calls.size(), 4u + 10u);
    EXPECT_EQ(host.calls[0], (HostCall {HostCall::kBegin, left, 0}));
    EXPECT_EQ(host.calls[1], (HostCall {HostCall::kBegin, right, 0}));
    for (size_t i = 2; i < 12; ++i) {
        EXPECT_EQ(host.calls[i].kind, HostCall::kSet) << i;
        // In each pair Side L's value comes first, even though the Side R knob is the one dragged.
        EXPECT_EQ(host.calls[i].index, i % 2 == 0 ? left : right) << i;
    }
    EXPECT_EQ(host.calls[12], (HostCall {HostCall::kEnd, left, 0}));
    EXPECT_EQ(host.calls[13], (HostCall {HostCall::kEnd, right, 0}));
    EXPECT_EQ(value("side_l_delay_mix"), 50.0f);
    EXPECT_EQ(value("side_r_delay_mix"), 50.0f);
}

// When a linked knob reaches the end of its travel it stops the group; the drag then follows
// the value it stopped at, so moving back moves the knobs at once.
TEST_F(InputControllerTest, ADragFollowsTheGroupBackFromWhereALinkedKnobStoppedIt)
{
    given("link_lr", 1.0f);
    given("side_l_type", kEffectDelay);
    given("side_r_type", kEffectDelay);
    given("side_l_delay_mix", 50.0f);
    given("side_r_delay_mix", 90.0f);
    const float x = kPanelX[kSideL];
    input.mouseButton(kPrimaryButton, true, x, kMixY);
    // 100 units are 0.4 of the travel, but Side R at 90 reaches 100 after 0.1, so the whole group
    // stops there and Side L reaches only 60.
    input.motion(x, kMixY - 100.0f, kNoModifiers); // 0.4 up: Side R stops the group after 0.1
    EXPECT_EQ(value("side_l_delay_mix"), 60.0f);
    EXPECT_EQ(value("side_r_delay_mix"), 100.0f);
    // The drag now counts from where the group stopped: 25 units down (0.1) lowers both sides at
    // once, back to 50 and 90, rather than first taking back the 0.3 that was never applied.
    input.motion(x, kMixY - 75.0f, kNoModifiers); // 0.1 down from where the knobs stand
    EXPECT_EQ(value("side_l_delay_mix"), 50.0f);
    EXPECT_EQ(value("side_r_delay_mix"), 90.0f);
    input.mouseButton(kPrimaryButton, false, x, kMixY - 75.0f);
}

// ---------------------------------------------------------------------------------------------
// Typed values

TEST_F(InputControllerTest, ADoubleClickOnAValueTextOpensTheEntryFieldWithTheValueSelected)
{
    given("side_l_type", kEffectFilter);
    const float cutoffX = kPanelX[kSideL] - 80.0f;
    // A first click on the cutoff value text; a single click opens nothing.
    click(cutoffX, kEffectValueY);
    EXPECT_EQ(state.entryKnob, -1) << "one click does nothing";
    // 401 ms is past the double-click window, so this click only starts a new pair.
    window.advanceMilliseconds(401);
    click(cutoffX, kEffectValueY);
    EXPECT_EQ(state.entryKnob, -1) << "too slow for a double click";
    // 399 ms after the previous click is inside the window: the entry field opens on the cutoff
    // knob.
    window.advanceMilliseconds(399);
    click(cutoffX, kEffectValueY);
    EXPECT_EQ(state.entryKnob, knobId(1, kSideL));
    // The field opens showing the current value as displayed, with all of it selected.
    EXPECT_EQ(state.entryText, "1.0 kHz");
    EXPECT_TRUE(state.entrySelected);
    // The field asks the window for keyboard focus once, so keys reach the editor.
    EXPECT_EQ(window.focusRequests, 1) << "typing must reach the editor";

    // The value still selected is applied as nothing: the shown text may be rounded.
    given("side_l_filter_cutoff", 1234.0f);
    pressKey(kKeyEnterCode);
    EXPECT_EQ(state.entryKnob, -1);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(value("side_l_filter_cutoff"), 1234.0f);
}

TEST_F(InputControllerTest, EnterAppliesTheTypedValue)
{
    struct Case {
        const char* parameter;
        float start;
        float x, y;
        const char* typed;
        float expected;
    };
    const float cutoffX = kPanelX[kSideL] - 80.0f;
    // The parser takes "k" for thousands and an optional unit, accepts a comma as the decimal mark
    // and rounds the percent (35,5 gives 36). It reads a mode by name ("bp" gives 2) and clamps
    // out-of-range input (-100 dB gives -60).
    const Case cases[] = {
        {"side_l_filter_cutoff", 1000.0f, cutoffX, kEffectValueY, "2.5k", 2500.0f},
        {"side_l_filter_cutoff", 1000.0f, cutoffX, kEffectValueY, "250 Hz", 250.0f},
        {"side_l_filter_reso", 20.0f, kPanelX[kSideL], kEffectValueY, "35,5", 36.0f}, // whole percent
        {"side_l_filter_mode", 0.0f, kPanelX[kSideL] + 80.0f, kEffectValueY, "bp", 2.0f},
        {"side_l_filter_mix", 100.0f, kPanelX[kSideL], kMixValueY, "45 %", 45.0f},
        {"side_l_vol", 0.0f, volumeValueX(kSideL), kVolumeValueY, "-3 dB", -3.0f},
        {"side_l_vol", 0.0f, volumeValueX(kSideL), kVolumeValueY, "-100", -60.0f}, // clamped
    };
    given("side_l_type", kEffectFilter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        given(c.parameter, c.start);
        host.clear();
        // Each applied entry goes out as one begin, value, end.
        typeValue(c.x, c.y, c.typed);
        EXPECT_EQ(state.entryKnob, -1) << "Enter closes the field";
        EXPECT_FLOAT_EQ(value(c.parameter), c.expected);
        EXPECT_EQ(host.calls,
            (std::vector<HostCall> {{HostCall::kBegin, key(c.parameter), 0},
                {HostCall::kSet, key(c.parameter), c.expected}, {HostCall::kEnd, key(c.parameter), 0}}));
    }
    // Each of the seven entries adds exactly one undo step.
    EXPECT_EQ(undo.session().history.size(), std::size(cases)) << "one undo step each";
}

TEST_F(InputControllerTest, LinkedKnobsFollowATypedValueByTheSameTravel)
{
    linkedVolumes(-10.0f, -20.0f);
    // -10 to -4 is a travel of +6, so the linked Side R goes from -20 to -14.
    typeValue(volumeValueX(kSideL), kVolumeValueY, "-4");
    EXPECT_EQ(value("side_l_vol"), -4.0f);
    EXPECT_EQ(value("side_r_vol"), -14.0f);
}

TEST_F(InputControllerTest, ATextWithoutAValueIsRefusedAndChangesNothing)
{
    given("side_l_vol", -6.0f);
    doubleClick(volumeValueX(kSideL), kVolumeValueY);
    type("loud");
    // Text with no value is refused: the field stays open with the text, and nothing goes out.
    pressKey(kKeyEnterCode);
    EXPECT_TRUE(state.entryRefused) << "shown as refused";
    EXPECT_EQ(state.entryKnob, knobId(kSlotVolume, kSideL)) << "the field stays open for a correction";
    EXPECT_EQ(state.entryText, "loud");
    EXPECT_TRUE(host.calls.empty());
    pressKey(kKeyBackspaceCode);
    EXPECT_FALSE(state.entryRefused) << "editing clears the mark";
    EXPECT_EQ(state.entryText, "lou");
    // Non-ASCII characters do not enter the field.
    type("\xC3\xA9"); // only ASCII goes in
    EXPECT_EQ(state.entryText, "lou");
    // While the field is open, every key is taken, including Ctrl+Z.
    EXPECT_TRUE(input.key(true, 'z', kControlModifier)) << "the field takes every key";
    // Escape closes the field without applying anything.
    pressKey(kKeyEscapeCode);
    EXPECT_EQ(state.entryKnob, -1);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(value("side_l_vol"), -6.0f);
}

TEST_F(InputControllerTest, APressOutsideTheEntryFieldClosesItUnchanged)
{
    given("side_l_vol", -6.0f);
    doubleClick(volumeValueX(kSideL), kVolumeValueY);
    type("3");
    // A click inside the open field keeps it open.
    click(volumeValueX(kSideL), kVolumeValueY); // inside
    EXPECT_EQ(state.entryKnob, knobId(kSlotVolume, kSideL));
    // The wheel over a knob is taken but does nothing while a value is being typed.
    EXPECT_TRUE(input.scroll(volumeX(kSideL), kVolumeY, 0.0f, 1.0f, kNoModifiers));
    EXPECT_EQ(value("side_l_vol"), -6.0f) << "the wheel waits while a value is typed";
    // A click outside closes the field and nothing more: auto gain stays at 1 and nothing is sent.
    click(828.0f, 72.0f); // auto gain: only closes the field
    EXPECT_EQ(state.entryKnob, -1);
    EXPECT_EQ(value("auto_gain"), 1.0f);
    EXPECT_TRUE(host.calls.empty());
}

// ---------------------------------------------------------------------------------------------
// Escape

TEST_F(InputControllerTest, EscapeClosesEachOverlay)
{
    struct Case {
        const char* overlay;
        std::function<void()> open;
        std::function<bool()> isOpen;
    };
    // The Filter type gives Side L an effect value text, where the entry field case opens.
    given("side_l_type", kEffectFilter);
    const Case cases[] = {
        {"effect list", [&] { click(kPanelX[kMid], kSelectorY); }, [&] { return state.effectListChannel >= 0; }},
        {"preset list", [&] { click(600.0f, 34.0f); }, [&] { return state.presetListOpen; }},
        {"about box", [&] { click(80.0f, 33.0f); }, [&] { return state.aboutOpen; }},
        {"save dialog", [&] { openSaveDialog(); }, [&] { return state.saveDialogOpen; }},
        {"entry field", [&] { doubleClick(kPanelX[kSideL], kEffectValueY); }, [&] { return state.entryKnob >= 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overlay);
        c.open();
        // The clock moves on, so the press that opens the next overlay does not pair with this
        // one.
        window.advanceMilliseconds(1000);
        ASSERT_TRUE(c.isOpen());
        // Escape is taken (returns true), closes the overlay and sends nothing.
        EXPECT_TRUE(input.key(true, kKeyEscapeCode));
        EXPECT_FALSE(c.isOpen());
        EXPECT_TRUE(host.calls.empty());
        input.key(false, kKeyEscapeCode);
    }
    // With nothing open, Escape press and release both go to the host.
    EXPECT_FALSE(input.key(true, kKeyEscapeCode)) << "with nothing open Escape is the host's";
    EXPECT_FALSE(input.key(false, kKeyEscapeCode));
}

// Escape during a drag puts the knobs back where the press found them, tells the host, and
// leaves no undo step and no modified mark.
TEST_F(InputControllerTest, EscapeTakesBackADrag)
{
    linkedVolumes(-10.0f, -20.0f);
    const float x = volumeX(kSideL);
    input.mouseButton(kPrimaryButton, true, x, kVolumeY);
    // 40 units up move the linked volumes away from -10 and -20.
    input.motion(x, kVolumeY - 40.0f, kNoModifiers);
    ASSERT_NE(value("side_l_vol"), -10.0f);
    EXPECT_TRUE(input.key(true, kKeyEscapeCode));
    EXPECT_EQ(value("side_l_vol"), -10.0f);
    EXPECT_EQ(value("side_r_vol"), -20.0f);
    // The values restored on Escape go to the host, Side R's last, and the gesture is then ended.
    EXPECT_EQ(host.sentValues().back(), std::make_pair(key("side_r_vol"), -20.0f));
    EXPECT_EQ(host.calls.back(), (HostCall {HostCall::kEnd, key("side_r_vol"), 0}));
    EXPECT_EQ(state.dragKnob, -1);
    EXPECT_EQ(state.readoutKnob, -1);
    // A taken-back drag leaves no undo step and does not mark the preset modified.
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(editor.presetModified());
    // Once Escape has ended the drag, motion no longer moves the knob and the release is left to
    // the host.
    input.motion(x, kVolumeY - 80.0f, kNoModifiers);
    EXPECT_EQ(value("side_l_vol"), -10.0f) << "the pointer no longer drags";
    EXPECT_FALSE(input.mouseButton(kPrimaryButton, false, x, kVolumeY - 80.0f));
}

// ---------------------------------------------------------------------------------------------
// Wheel and readouts

TEST_F(InputControllerTest, WheelFractionsAddUpToWholeNotches)
{
    struct Case {
        const char* what;
        std::vector<float> deltas;
        bool horizontal;
        unsigned modifiers;
        int gapMs;
        float expected; // dB, from 0
    };
    // A notch (delta 1) is 0.5 dB, and fractions add up until a whole notch is reached. Quarters
    // and thirds each make one notch. 0.5, -0.5, 0.5 leaves half a notch, so nothing changes. A
    // 600 ms gap drops the pending half. Two Shift halves make one fine notch of 0.1 dB. A
    // horizontal -1 with Shift counts as a fine notch up, and without Shift a horizontal scroll is
    // taken but changes nothing.
    const Case cases[] = {
        {"quarters", {0.25f, 0.25f, 0.25f, 0.25f}, false, kNoModifiers, 10, 0.5f},
        {"thirds", {1 / 3.0f, 1 / 3.0f, 1 / 3.0f}, false, kNoModifiers, 10, 0.5f},
        {"three notches in one event", {3.0f}, false, kNoModifiers, 10, 1.5f},
        {"a half, back and forth", {0.5f, -0.5f, 0.5f}, false, kNoModifiers, 10, 0.0f},
        {"a pause drops the half", {0.5f, 0.5f}, false, kNoModifiers, 600, 0.0f},
        {"fine halves with Shift", {0.5f, 0.5f}, false, kShiftModifier, 10, 0.1f},
        {"Shift turned into scrolling left", {-1.0f}, true, kShiftModifier, 10, 0.1f},
        {"scrolling sideways without Shift", {-1.0f}, true, kNoModifiers, 10, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        given("side_l_vol", 0.0f);
        // The 1000 ms gap before each case drops any fraction left over from the previous case.
        window.advanceMilliseconds(1000);
        for (const float delta : c.deltas) {
            EXPECT_TRUE(input.scroll(
                volumeX(kSideL), kVolumeY, c.horizontal ? delta : 0.0f, c.horizontal ? 0.0f : delta, c.modifiers));
            window.advanceMilliseconds(c.gapMs);
        }
        EXPECT_FLOAT_EQ(value("side_l_vol"), c.expected);
    }
}

// The value being set shows beside every knob that moves: through a drag, and a moment after
// a run of wheel steps (or until the pointer leaves the knob).
TEST_F(InputControllerTest, ReadoutsLastAsLongAsTheDragOrTheRunOfWheelSteps)
{
    given("link_lr", 1.0f);
    const int volumeL = knobId(kSlotVolume, kSideL);
    input.mouseButton(kPrimaryButton, true, volumeX(kSideL), kVolumeY);
    // A press on a knob shows its readout at once, before any motion.
    EXPECT_EQ(state.readoutKnob, volumeL);
    // The readout also shows beside every knob that moves with it: the linked Side R volume, but
    // not Mid's.
    EXPECT_TRUE(editor.movesWith(volumeL, kSideR)) << "and so beside the linked volume too";
    EXPECT_FALSE(editor.movesWith(volumeL, kMid));
    // idle receives a time in nanoseconds; during a drag no amount of time hides the readout.
    input.idle(5000000000);
    EXPECT_EQ(state.readoutKnob, volumeL) << "held through the drag";
    input.mouseButton(kPrimaryButton, false, volumeX(kSideL), kVolumeY);
    EXPECT_EQ(state.readoutKnob, -1);

    const int64_t second = 1000000000;
    input.scroll(volumeX(kSideL), kVolumeY, 0.0f, 1.0f, kNoModifiers);
    EXPECT_EQ(state.readoutKnob, volumeL);
    // After a wheel step the first idle starts a one-second count: the readout stays up to 11 s -
    // 1 ns and is gone at 11 s.
    input.idle(10 * second); // the count starts
    input.idle(10 * second + second - 1);
    EXPECT_EQ(state.readoutKnob, volumeL);
    input.idle(11 * second);
    EXPECT_EQ(state.readoutKnob, -1);

    input.scroll(volumeX(kSideL), kVolumeY, 0.0f, 1.0f, kNoModifiers);
    // Small motions that stay on the knob keep the readout; leaving the knob hides it at once.
    input.motion(volumeX(kSideL) + 3.0f, kVolumeY, kNoModifiers);
    EXPECT_EQ(state.readoutKnob, volumeL) << "still on the knob";
    input.motion(450.0f, 650.0f, kNoModifiers);
    EXPECT_EQ(state.readoutKnob, -1);
}

// ---------------------------------------------------------------------------------------------
// Small windows

// At 0.6 of the design size a volume knob takes the pointer 18 window pixels from its centre
// and a link button as well; at the design size they keep their own areas.
TEST_F(InputControllerTest, SmallWindowsGrowTheSmallestTargets)
{
    // Each target is placed just outside its hit area at design size, given in design units: the
    // volume knob 28 units left of its centre, the link button 25 units right of x 305, and the
    // undo button at (395, 18).
    struct Case {
        const char* target;
        float x, y; // design units
        std::function<bool()> hovered;
    };
    const Case cases[] = {
        {"volume knob", volumeX(kSideL) - 28.0f, kVolumeY,
            [&] { return state.hoverKnob == knobId(kSlotVolume, kSideL); }},
        {"mid-left link button", 305.0f + 25.0f, kMixY, [&] { return state.hoverLinkButton == 1; }},
        {"undo button", 395.0f, 18.0f, [&] { return state.hoverHeader == kHoverUndo; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        for (const float scale : {1.0f, 0.6f}) {
            // The window is resized and positions are converted to window pixels; at 0.6 the
            // window is 540 x 420.
            window.width = static_cast<int>(900 * scale);
            window.height = static_cast<int>(700 * scale);
            // Moving away first makes sure the hover state is set by the second motion alone.
            input.motion(20.0f * scale, 650.0f * scale, kNoModifiers); // away first
            input.motion(c.x * scale, c.y * scale, kNoModifiers);
            // Only in the small window does the grown target reach the point: 28 units there are
            // 16.8 pixels from the knob centre, inside 18.
            EXPECT_EQ(c.hovered(), scale < 1.0f) << "at " << scale;
        }
    }
}

} // namespace
} // namespace mirrafex
