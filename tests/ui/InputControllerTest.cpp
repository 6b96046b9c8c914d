#include "ui/InputController.hpp"

#include "tests/ui/EditorTestSupport.hpp"
#include "ui/KnobIds.hpp"
#include "ui/ValueDisplay.hpp"
#include "ui/presets/PresetKeys.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace mirrafex {
namespace {

using test::HostCall;

constexpr int kSideL = 0;
constexpr int kMid = 1;
constexpr int kSideR = 2;
constexpr unsigned kNoModifiers = 0;

// Design positions of the controls (the window is at the design size unless a test resizes it).
constexpr float kMixY = 296.0f;
constexpr float kEffectKnobY = 462.0f;
constexpr float kSelectorY = 189.0f;
const float kPanelX[3] = {160.0f, 450.0f, 740.0f};

using test::key;

class InputControllerTest : public test::EditorFixture {
protected:
    void SetUp() override
    {
        given(kParamLinkLr, 0.0f); // most cases look at one channel alone
    }
    void given(int index, float value) { editor.mirrorValue(index, value); }
    void given(const char* name, float value) { given(key(name), value); }
    float value(const char* name) const { return editor.value(key(name)); }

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
            const uint32_t code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            input.character(code, sequence.c_str());
            ++i;
        }
    }
    void pressKey(unsigned code)
    {
        input.key(true, code);
        input.key(false, code);
    }
    void openSaveDialog() { click(826.0f, 34.0f); }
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
    ASSERT_GE(host.calls.size(), 3u);
    EXPECT_EQ(host.calls.front(), (HostCall {HostCall::kBegin, key("side_l_delay_mix"), 0.0f}));
    EXPECT_EQ(host.calls.back(), (HostCall {HostCall::kEnd, key("side_l_delay_mix"), 0.0f}));
    for (size_t i = 1; i + 1 < host.calls.size(); ++i)
        EXPECT_EQ(host.calls[i].kind, HostCall::kSet);
    EXPECT_EQ(state.dragKnob, -1);
}

// Integer steps keep the fraction between motions, so one-unit motions still add up.
TEST_F(InputControllerTest, ASlowPitchDragAccumulatesSemitones)
{
    given("side_l_type", kEffectPitch);
    const float x = kPanelX[kSideL] - 80.0f;
    input.mouseButton(kPrimaryButton, true, x, kEffectKnobY);
    std::vector<float> seen;
    for (int unit = 1; unit <= 25; ++unit) {
        input.motion(x, kEffectKnobY - unit, kNoModifiers);
        seen.push_back(value("side_l_pitch_pitch"));
    }
    input.mouseButton(kPrimaryButton, false, x, kEffectKnobY - 25);
    // 25 units of 0.005 travel over 48 semitones: 6 semitones, one about every 4.17 units.
    EXPECT_EQ(seen.back(), 6.0f);
    EXPECT_EQ(seen[0], 0.0f);
    EXPECT_EQ(seen[3], 1.0f); // after 4 units: 0.96 of a semitone rounds up
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i] - seen[i - 1], 1.0f);
}

TEST_F(InputControllerTest, ASecondPressWithin400MillisecondsResetsTheKnob)
{
    given("side_l_type", kEffectDelay);
    for (const int gap : {399, 401}) {
        given("side_l_delay_mix", 60.0f);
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
    const float volumeX = kPanelX[kSideL] - 52.0f;
    const Case cases[] = {
        {"side_l_vol", 0.0f, volumeX, 584.0f, 1.0f, kNoModifiers, 0.5f}, // 0.5 dB
        {"side_l_vol", 0.0f, volumeX, 584.0f, 1.0f, kShiftModifier, 0.1f}, // 0.1 dB
        {"side_l_vol", 0.0f, volumeX, 584.0f, -1.0f, kNoModifiers, -0.5f},
        {"side_l_vol", 12.0f, volumeX, 584.0f, 1.0f, kNoModifiers, 12.0f}, // at the end already
        {"side_l_filter_mode", 0.0f, kPanelX[kSideL] + 80.0f, kEffectKnobY, 1.0f, kNoModifiers, 1.0f}, // one mode
        {"side_l_filter_mode", 2.0f, kPanelX[kSideL] + 80.0f, kEffectKnobY, -3.0f, kShiftModifier, 1.0f},
        {"side_l_filter_reso", 50.0f, kPanelX[kSideL], kEffectKnobY, 1.0f, kNoModifiers, 51.0f}, // 0.01 travel
    };
    given("side_l_type", kEffectFilter);
    for (const Case& c : cases) {
        given(c.parameter, c.start);
        EXPECT_TRUE(input.scroll(c.x, c.y, c.delta, c.modifiers));
        EXPECT_FLOAT_EQ(value(c.parameter), c.expected) << c.parameter << " from " << c.start;
    }
    host.clear();
    input.scroll(volumeX, 584.0f, 1.0f, kNoModifiers);
    EXPECT_EQ(host.calls.front().kind, HostCall::kBegin);
    EXPECT_EQ(host.calls.back().kind, HostCall::kEnd);
    EXPECT_FALSE(input.scroll(450.0f, 650.0f, 1.0f, kNoModifiers)) << "no knob under the wheel";
}

TEST_F(InputControllerTest, ThePresetListScrollsBetweenItsFirstAndLastPage)
{
    for (int i = 0; i < 14; ++i)
        home.writePreset("User " + std::to_string(10 + i), "");
    click(600.0f, 30.0f);
    ASSERT_TRUE(state.presetListOpen);
    ASSERT_EQ(state.presetEntries.size(), 20u);
    for (int i = 0; i < 12; ++i)
        input.scroll(600.0f, 100.0f, -1.0f, kNoModifiers); // wheel down shows later rows
    EXPECT_EQ(state.presetListScroll, 8);
    EXPECT_EQ(state.presetListHover, 10) << "the row under the pointer after scrolling";
    for (int i = 0; i < 12; ++i)
        input.scroll(600.0f, 100.0f, 1.0f, kNoModifiers);
    EXPECT_EQ(state.presetListScroll, 0);

    // A click on the sixth row loads that entry and closes the list.
    input.scroll(600.0f, 100.0f, -1.0f, kNoModifiers);
    click(600.0f, 53.0f + 22.0f * 5 + 11.0f);
    EXPECT_FALSE(state.presetListOpen);
    EXPECT_EQ(state.presetName, "User 10");
}

TEST_F(InputControllerTest, InvertArmsTheSideLinkAndDisarmsAlone)
{
    click(520.0f, 72.0f);
    EXPECT_EQ(value("invert_lr"), 1.0f);
    EXPECT_EQ(value("link_lr"), 1.0f);
    EXPECT_EQ(host.calls,
        (std::vector<HostCall> {{HostCall::kBegin, 3, 0}, {HostCall::kSet, 3, 1}, {HostCall::kEnd, 3, 0},
            {HostCall::kBegin, 0, 0}, {HostCall::kSet, 0, 1}, {HostCall::kEnd, 0, 0}}));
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
    drag(kPanelX[kSideL] - 80.0f, kEffectKnobY, 50.0f); // a quarter of the travel
    EXPECT_EQ(value("side_l_pitch_pitch"), 12.0f);
    EXPECT_EQ(value("side_r_pitch_pitch"), -12.0f);
}

TEST_F(InputControllerTest, SwitchesSelectorsAndTheEffectList)
{
    click(kPanelX[kMid] - 80.0f, kSelectorY); // left arrow on Off wraps to Phaser
    EXPECT_EQ(value("mid_type"), 6.0f);
    click(kPanelX[kMid] + 80.0f, kSelectorY);
    EXPECT_EQ(value("mid_type"), 0.0f);

    given("link_lr", 1.0f);
    click(kPanelX[kSideR], kSelectorY); // the name opens the list
    EXPECT_EQ(state.effectListChannel, kSideR);
    input.motion(kPanelX[kSideR], 217.0f + 30.0f * 4 + 15.0f, kNoModifiers);
    EXPECT_EQ(state.effectListHover, 4);
    click(kPanelX[kSideR], 217.0f + 30.0f * 4 + 15.0f); // Reverb, on both linked sides
    EXPECT_EQ(state.effectListChannel, -1);
    EXPECT_EQ(value("side_r_type"), 4.0f);
    EXPECT_EQ(value("side_l_type"), 4.0f);
    EXPECT_EQ(value("mid_type"), 0.0f);

    click(kPanelX[kSideR], kSelectorY);
    host.clear();
    EXPECT_TRUE(click(20.0f, 650.0f)); // outside the list: closes, changes nothing
    EXPECT_EQ(state.effectListChannel, -1);
    EXPECT_TRUE(host.calls.empty());

    click(kPanelX[kMid] + 67.0f, 584.0f); // on switch
    EXPECT_EQ(value("mid_on"), 0.0f);
    click(828.0f, 72.0f); // auto gain
    EXPECT_EQ(value("auto_gain"), 0.0f);
    click(305.0f, kMixY); // mid-left link button
    EXPECT_EQ(value("link_ml"), 1.0f);
}

TEST_F(InputControllerTest, TypingIntoTheSaveDialog)
{
    openSaveDialog();
    ASSERT_TRUE(state.saveDialogOpen);
    EXPECT_EQ(state.saveName, "Preset 01");
    type("\xC3\xA9"); // é replaces the selected proposal
    type("a");
    EXPECT_EQ(state.saveName,
        "\xC3\xA9"
        "a");
    pressKey(kKeyBackspaceCode);
    EXPECT_EQ(state.saveName, "\xC3\xA9");
    pressKey(kKeyBackspaceCode);
    EXPECT_EQ(state.saveName, "");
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
    pressKey(kKeyDeleteCode);
    EXPECT_EQ(state.saveName, "");
    EXPECT_FALSE(state.saveNameSelected);
}

TEST_F(InputControllerTest, EnterSavesAndATypedKeyClearsTheMessage)
{
    openSaveDialog();
    type("   ");
    pressKey(kKeyEnterCode);
    EXPECT_EQ(state.saveMessage, "NAME IS EMPTY");
    EXPECT_TRUE(state.saveDialogOpen);
    type("Bass");
    EXPECT_EQ(state.saveMessage, "");
    pressKey(kKeyEnterCode);
    EXPECT_FALSE(state.saveDialogOpen);
    EXPECT_EQ(state.presetName, "Bass");
    EXPECT_TRUE(std::filesystem::exists(home.file("Bass")));
}

TEST_F(InputControllerTest, SaveDialogClicks)
{
    openSaveDialog();
    EXPECT_TRUE(click(300.0f, 240.0f)); // inside, not on a button
    EXPECT_TRUE(state.saveDialogOpen);
    input.motion(500.0f, 327.0f, kNoModifiers);
    EXPECT_EQ(state.saveDialogHover, 2);
    EXPECT_TRUE(click(100.0f, 600.0f)); // outside: closes without saving
    EXPECT_FALSE(state.saveDialogOpen);
    openSaveDialog();
    click(361.0f, 327.0f); // CANCEL
    EXPECT_FALSE(state.saveDialogOpen);
    openSaveDialog();
    click(539.0f, 327.0f); // SAVE
    EXPECT_FALSE(state.saveDialogOpen);
    EXPECT_TRUE(std::filesystem::exists(home.file("Preset 01")));
}

TEST_F(InputControllerTest, KeysAndOtherButtonsGoToTheHostWhenNothingTakesThem)
{
    EXPECT_FALSE(input.key(true, 'a'));
    EXPECT_FALSE(input.character('a', "a"));
    EXPECT_FALSE(input.mouseButton(3, true, kPanelX[kMid], kMixY));
    EXPECT_FALSE(input.mouseButton(kPrimaryButton, false, 450.0f, 650.0f)); // a release with no drag
    EXPECT_FALSE(input.mouseButton(kPrimaryButton, true, 450.0f, 650.0f)); // empty space
}

TEST_F(InputControllerTest, HoverFollowsThePointer)
{
    given("side_l_type", kEffectDelay);
    EXPECT_FALSE(input.motion(600.0f, 30.0f, kNoModifiers));
    EXPECT_EQ(state.hoverHeader, 1);
    input.motion(kPanelX[kSideL], kMixY, kNoModifiers);
    EXPECT_EQ(state.hoverHeader, 0);
    EXPECT_EQ(state.hoverKnob, knobId(kSlotMix, kSideL));
    input.motion(kPanelX[kMid], kMixY, kNoModifiers); // the mid channel is Off: no knob
    EXPECT_EQ(state.hoverKnob, -1);
    input.motion(kPanelX[kSideL] + 80.0f, kSelectorY, kNoModifiers);
    EXPECT_EQ(state.hoverEffectChannel, kSideL);
    EXPECT_EQ(state.hoverEffectSegment, 2);
    input.motion(450.0f, 94.0f, kNoModifiers);
    EXPECT_EQ(state.hoverLinkButton, 0);
    input.motion(520.0f, 72.0f, kNoModifiers);
    EXPECT_TRUE(state.hoverInvert);
    input.motion(890.0f, 690.0f, kNoModifiers);
    EXPECT_TRUE(state.hoverGrip);
    const int repaints = host.repaints;
    input.motion(891.0f, 691.0f, kNoModifiers);
    EXPECT_EQ(host.repaints, repaints) << "nothing changed, no repaint";
}

TEST_F(InputControllerTest, TheGripResizesKeepingTheAspect)
{
    input.mouseButton(kPrimaryButton, true, 890.0f, 690.0f);
    EXPECT_TRUE(state.resizing);
    input.motion(1190.0f, 900.0f, kNoModifiers); // the right edge follows: 1200 wide
    EXPECT_EQ(window.width, 1200);
    EXPECT_EQ(window.height, 933);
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
    click(80.0f, 33.0f); // on the logo again: only closes
    EXPECT_FALSE(state.aboutOpen);
    click(80.0f, 33.0f);
    click(828.0f, 72.0f); // elsewhere: closes and the click goes on
    EXPECT_FALSE(state.aboutOpen);
    EXPECT_EQ(value("auto_gain"), 0.0f);
}

TEST_F(InputControllerTest, PointerPositionsAreMappedIntoTheCanvas)
{
    window.width = 1800; // the canvas at scale 1 with 450-pixel margins
    click(828.0f + 450.0f, 72.0f);
    EXPECT_EQ(value("auto_gain"), 0.0f);
    window.width = 450; // half size
    window.height = 350;
    click(414.0f, 36.0f);
    EXPECT_EQ(value("auto_gain"), 1.0f);
}

} // namespace
} // namespace mirrafex
