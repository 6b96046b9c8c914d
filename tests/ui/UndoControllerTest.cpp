// Undo and redo through the editor's own input handling: every kind of gesture is one step that
// undo reverts completely and redo applies again, and both reach the host as one edit.
#include "ui/UndoController.hpp"

#include "tests/ui/EditorTestSupport.hpp"
#include "ui/presets/PresetKeys.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>

namespace mirrafex {
namespace {

using test::HostCall;
using test::kEffectKnobY;
using test::kHeaderY;
using test::kMixY;
using test::kNoModifiers;
using test::kPanelX;

constexpr float kUndoX = 395.0f;
constexpr float kRedoX = 423.0f;

using test::key;

class UndoTest : public test::EditorFixture {
protected:
    void given(const char* name, float value) { editor.mirrorValue(key(name), value); }
    float value(const char* name) const { return editor.value(key(name)); }

    void click(float x, float y) { clickAndWait(x, y); }
    void drag(float x, float y, float distance)
    {
        input.mouseButton(kPrimaryButton, true, x, y);
        for (int i = 1; i <= 5; ++i)
            input.motion(x, y - distance * i / 5, kNoModifiers);
        input.mouseButton(kPrimaryButton, false, x, y - distance);
        window.advanceMilliseconds(1000);
    }
    void doubleClick(float x, float y)
    {
        input.mouseButton(kPrimaryButton, true, x, y);
        input.mouseButton(kPrimaryButton, false, x, y);
        window.advanceMilliseconds(100);
        input.mouseButton(kPrimaryButton, true, x, y);
        input.mouseButton(kPrimaryButton, false, x, y);
        window.advanceMilliseconds(1000);
    }
    void wheel(float x, float y, int steps)
    {
        for (int i = 0; i < steps; ++i) {
            input.scroll(x, y, 0.0f, 1.0f, kNoModifiers);
            window.advanceMilliseconds(50);
        }
    }
    bool pressKeys(unsigned code, unsigned modifiers)
    {
        const bool handled = input.key(true, code, modifiers);
        input.key(false, code, modifiers);
        return handled;
    }
    // How many steps undo goes back before it finds none.
    int undoAll()
    {
        int steps = 0;
        while (undo.undo())
            ++steps;
        return steps;
    }
};

// Every kind of gesture: its values and the preset mark come back with one undo, and go again
// with one redo. The sides are linked, so most gestures move two channels.
TEST_F(UndoTest, EveryGestureIsOneStepThatUndoRevertsAndRedoRepeats)
{
    struct Case {
        const char* gesture;
        std::function<void()> act;
        std::function<void()> setUp = [] {};
    };
    const float volumeX = kPanelX[0] - 52.0f;
    const Case cases[] = {
        {"knob drag moving the linked side", [&] { drag(kPanelX[0], kEffectKnobY, 40.0f); }},
        {"double-click reset", [&] { doubleClick(kPanelX[2], kMixY); }},
        {"Ctrl+click reset",
            [&] {
                input.mouseButton(kPrimaryButton, true, kPanelX[2], kMixY, kControlModifier);
                input.mouseButton(kPrimaryButton, false, kPanelX[2], kMixY, kControlModifier);
            }},
        {"right-click reset",
            [&] {
                input.mouseButton(kSecondaryButton, true, kPanelX[0], kMixY);
                input.mouseButton(kSecondaryButton, false, kPanelX[0], kMixY);
            }},
        {"typed value",
            [&] {
                doubleClick(kPanelX[0], 508.0f); // RESO's value text
                for (const char c : std::string("55"))
                    input.character(static_cast<uint32_t>(c), nullptr);
                pressKeys(kKeyEnterCode, kNoModifiers);
            }},
        {"run of wheel steps on one knob", [&] { wheel(volumeX, 584.0f, 6); }},
        {"effect picked from the list",
            [&] {
                click(kPanelX[2], 189.0f);
                click(kPanelX[2], 217.0f + 30.0f * 4 + 15.0f); // Reverb
            }},
        {"effect arrow", [&] { click(kPanelX[1] + 80.0f, 189.0f); }},
        {"on switch of linked sides", [&] { click(kPanelX[0] + 67.0f, 584.0f); }},
        {"mid link button", [&] { click(305.0f, 296.0f); }},
        {"sides link button", [&] { click(450.0f, 94.0f); }},
        {"invert, which links the sides too", [&] { click(520.0f, 72.0f); }, [&] { given("link_lr", 0.0f); }},
        {"auto gain", [&] { click(828.0f, 72.0f); }},
        {"factory preset loaded",
            [&] {
                click(600.0f, 34.0f);
                click(600.0f, 53.0f + 22.0f + 11.0f); // Wide Reverb Sides
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gesture);
        undo.useSession(std::make_shared<EditorSession>());
        for (int i = 0; i < kNumParams; ++i)
            editor.mirrorValue(i, defaultParamValue(i));
        given("side_l_type", kEffectFilter);
        given("side_r_type", kEffectFilter);
        given("side_r_filter_mix", 40.0f);
        given("side_l_filter_mix", 30.0f);
        state.presetName = "Init";
        editor.setPresetModified(false);
        c.setUp();

        const ParameterSet before = editor.values();
        const PresetMark markBefore = currentPresetMark(state, editor);
        c.act();
        const ParameterSet after = editor.values();
        const PresetMark markAfter = currentPresetMark(state, editor);
        ASSERT_NE(before, after) << "the gesture changed something";

        ASSERT_TRUE(pressKeys('z', kControlModifier));
        EXPECT_EQ(editor.values(), before);
        EXPECT_EQ(currentPresetMark(state, editor), markBefore);
        EXPECT_FALSE(undo.canUndo()) << "one step, no more";

        ASSERT_TRUE(pressKeys('z', kControlModifier | kShiftModifier));
        EXPECT_EQ(editor.values(), after);
        EXPECT_EQ(currentPresetMark(state, editor), markAfter);
        EXPECT_FALSE(undo.canRedo());
    }
}

// Undo and redo reach the host as one edit over every parameter they change: all gestures
// open, then the values, then all gestures close, as automation recording needs.
TEST_F(UndoTest, UndoAndRedoSendGesturesBeginValuesEnd)
{
    given("side_l_type", kEffectFilter);
    given("side_r_type", kEffectFilter);
    drag(kPanelX[0], kEffectKnobY, 30.0f); // RESO of both sides: 20 -> 35
    const int left = key("side_l_filter_reso");
    const int right = key("side_r_filter_reso");
    for (const bool redo : {false, true}) {
        host.clear();
        click(redo ? kRedoX : kUndoX, kHeaderY);
        const float expected = redo ? 35.0f : 20.0f;
        const std::vector<HostCall> calls
            = {{HostCall::kBegin, left, 0.0f}, {HostCall::kBegin, right, 0.0f}, {HostCall::kSet, left, expected},
                {HostCall::kSet, right, expected}, {HostCall::kEnd, left, 0.0f}, {HostCall::kEnd, right, 0.0f}};
        EXPECT_EQ(host.calls, calls) << (redo ? "redo" : "undo");
    }
}

TEST_F(UndoTest, KeysAndButtons)
{
    given("side_l_type", kEffectFilter);
    click(828.0f, 72.0f); // auto gain off
    click(828.0f, 72.0f); // and on again
    EXPECT_FALSE(pressKeys('z', kNoModifiers)) << "no Control: for the host";
    EXPECT_FALSE(pressKeys('x', kControlModifier));
    EXPECT_TRUE(pressKeys('Z', kControlModifier)) << "either case";
    EXPECT_EQ(value("auto_gain"), 0.0f);
    click(kUndoX, kHeaderY);
    EXPECT_EQ(value("auto_gain"), 1.0f);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(pressKeys('y', kControlModifier));
    EXPECT_EQ(value("auto_gain"), 0.0f);
    click(kRedoX, kHeaderY);
    EXPECT_EQ(value("auto_gain"), 1.0f);
    host.clear();
    click(kRedoX, kHeaderY);
    EXPECT_TRUE(host.sentValues().empty()) << "nothing left to redo";

    // The save dialog takes every key while it is open.
    click(826.0f, 34.0f);
    EXPECT_TRUE(pressKeys('z', kControlModifier));
    EXPECT_EQ(value("auto_gain"), 1.0f);
}

TEST_F(UndoTest, NothingIsUndoneInTheMiddleOfADrag)
{
    given("side_l_type", kEffectFilter);
    click(828.0f, 72.0f);
    input.mouseButton(kPrimaryButton, true, kPanelX[0], kEffectKnobY);
    input.motion(kPanelX[0], kEffectKnobY - 20.0f, kNoModifiers);
    EXPECT_TRUE(pressKeys('z', kControlModifier));
    EXPECT_EQ(value("auto_gain"), 0.0f) << "the earlier step stays while a gesture is open";
    input.mouseButton(kPrimaryButton, false, kPanelX[0], kEffectKnobY - 20.0f);
    EXPECT_EQ(undoAll(), 2);
}

// A drag whose release never came is closed by the next press: its gestures end and it becomes
// a step, and undo works again.
TEST_F(UndoTest, APressAfterALostReleaseClosesTheDrag)
{
    given("side_l_type", kEffectFilter);
    input.mouseButton(kPrimaryButton, true, kPanelX[0], kEffectKnobY);
    input.motion(kPanelX[0], kEffectKnobY - 20.0f, kNoModifiers);
    host.clear();
    click(828.0f, 72.0f);
    EXPECT_EQ(host.calls.front(), (HostCall {HostCall::kEnd, key("side_l_filter_reso"), 0.0f}));
    EXPECT_FALSE(undo.stepOpen());
    EXPECT_EQ(undoAll(), 2);
    EXPECT_EQ(value("side_l_filter_reso"), 20.0f);
}

// Wheel steps on one knob in quick succession are one step; a pause, or another knob, starts
// the next one.
TEST_F(UndoTest, WheelRunsMergeUntilAPauseOrAnotherKnob)
{
    const float volumeX = kPanelX[0] - 52.0f;
    wheel(volumeX, 584.0f, 4);
    window.advanceMilliseconds(2000);
    wheel(volumeX, 584.0f, 2);
    wheel(kPanelX[1] - 52.0f, 584.0f, 3);
    EXPECT_EQ(value("mid_vol"), 1.5f);
    undo.undo();
    EXPECT_EQ(value("mid_vol"), 0.0f);
    EXPECT_EQ(value("side_l_vol"), 3.0f);
    undo.undo();
    EXPECT_EQ(value("side_l_vol"), 2.0f);
    undo.undo();
    EXPECT_EQ(value("side_l_vol"), 0.0f);
    EXPECT_FALSE(undo.canUndo());
    // A run does not continue into a step that was undone and redone.
    undo.redo();
    wheel(volumeX, 584.0f, 1);
    EXPECT_EQ(undoAll(), 2);
}

// The host's changes (automation, a loaded project) are no steps, and an undo sets back only
// what the undone gesture changed.
TEST_F(UndoTest, HostChangesAreNoSteps)
{
    editor.mirrorValue(key("mid_vol"), -6.0f);
    EXPECT_FALSE(undo.canUndo());
    click(828.0f, 72.0f);
    editor.mirrorValue(key("mid_vol"), -9.0f);
    undo.undo();
    EXPECT_EQ(value("auto_gain"), 1.0f);
    EXPECT_EQ(value("mid_vol"), -9.0f);
}

TEST_F(UndoTest, KeepsAtLeastAHundredStepsAndANewStepEndsRedo)
{
    for (int i = 0; i < 250; ++i)
        click(828.0f, 72.0f);
    const int steps = undoAll();
    EXPECT_GE(steps, 100);
    EXPECT_EQ(steps, static_cast<int>(EditHistory::kCapacity));
    EXPECT_EQ(value("auto_gain"), 1.0f) << "250 toggles less the 200 kept is an even count";

    undo.redo();
    undo.redo();
    click(450.0f, 94.0f);
    EXPECT_FALSE(undo.canRedo()) << "a new step drops what was undone";
    EXPECT_EQ(undoAll(), 3);
}

// Undoing a preset load names the earlier preset again and tells the host; a step undone after
// the preset was saved under a new name keeps that name and marks it modified.
TEST_F(UndoTest, ThePresetNameFollowsUndo)
{
    click(600.0f, 34.0f);
    click(600.0f, 53.0f + 22.0f + 11.0f);
    ASSERT_EQ(state.presetName, "Wide Reverb Sides");
    host.clear();
    undo.undo();
    EXPECT_EQ(state.presetName, "Init");
    EXPECT_FALSE(editor.presetModified());
    EXPECT_EQ(host.states, (std::vector<std::pair<std::string, std::string>> {{"preset_name", "Init"}}));
    undo.redo();
    EXPECT_EQ(state.presetName, "Wide Reverb Sides");

    click(828.0f, 72.0f);
    EXPECT_TRUE(editor.presetModified());
    state.saveName = "Mine";
    state.saveNameSelected = false;
    presets.savePreset();
    ASSERT_EQ(state.presetName, "Mine");
    undo.undo();
    EXPECT_EQ(state.presetName, "Mine");
    EXPECT_TRUE(editor.presetModified());
}

// A step that changes nothing (a press and release on a knob) leaves no trace.
TEST_F(UndoTest, GesturesThatChangeNothingAreNoSteps)
{
    given("side_l_type", kEffectFilter);
    click(kPanelX[0], kEffectKnobY);
    click(kPanelX[1] - 80.0f, 189.0f);
    click(kPanelX[1] + 80.0f, 189.0f); // Off -> Phaser -> Off: two steps
    EXPECT_EQ(undoAll(), 2);
}

} // namespace
} // namespace mirrafex
