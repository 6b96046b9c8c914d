// A/B comparison through the editor's input handling: the switch, the copy button, the sets'
// values and preset names, and the switch as an undo step sent to the host as one edit.
#include "ui/CompareController.hpp"

#include "tests/ui/EditorTestSupport.hpp"
#include "ui/presets/PresetKeys.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace mirrafex {
namespace {

using test::HostCall;
using test::kHeaderY;

constexpr float kSetAX = 461.0f;
constexpr float kSetBX = 491.0f;
constexpr float kCopyX = 530.0f;
constexpr float kAutoGainX = 828.0f;
constexpr float kSwitchRowY = 72.0f;

using test::key;

class CompareTest : public test::EditorFixture {
protected:
    void click(float x, float y) { clickAndWait(x, y); }
    float value(const char* name) const { return editor.value(key(name)); }
    // Mid volume by the wheel: +0.5 dB a step.
    void raiseMidVolume(int steps)
    {
        for (int i = 0; i < steps; ++i)
            input.scroll(398.0f, 584.0f, 0.0f, 1.0f, 0);
        window.advanceMilliseconds(2000);
    }
};

// The first switch to B finds B filled with A's values: nothing changes. Edits then belong to
// the live set, and switching brings each set's values back.
TEST_F(CompareTest, EachSetKeepsItsValues)
{
    raiseMidVolume(2); // A: +1 dB
    host.clear();
    click(kSetBX, kHeaderY);
    EXPECT_EQ(compare.live(), CompareSets::kSetB);
    EXPECT_TRUE(host.sentValues().empty()) << "B starts as a copy of A";
    raiseMidVolume(4); // B: +3 dB
    click(kAutoGainX, kSwitchRowY); // B: auto gain off

    click(kSetAX, kHeaderY);
    EXPECT_EQ(compare.live(), CompareSets::kSetA);
    EXPECT_EQ(value("mid_vol"), 1.0f);
    EXPECT_EQ(value("auto_gain"), 1.0f);
    click(kSetBX, kHeaderY);
    EXPECT_EQ(value("mid_vol"), 3.0f);
    EXPECT_EQ(value("auto_gain"), 0.0f);
    host.clear();
    click(kSetBX, kHeaderY);
    EXPECT_TRUE(host.calls.empty()) << "the live set's own half does nothing";
}

// Switching sends only the values that differ, all inside one gesture: every begin, then the
// values, then every end.
TEST_F(CompareTest, SwitchingSendsTheChangedValuesAsOneEdit)
{
    click(kSetBX, kHeaderY);
    raiseMidVolume(2);
    click(kAutoGainX, kSwitchRowY);
    host.clear();
    click(kSetAX, kHeaderY);
    const int volume = key("mid_vol");
    const int autoGain = key("auto_gain");
    const std::vector<HostCall> calls
        = {{HostCall::kBegin, volume, 0.0f}, {HostCall::kBegin, autoGain, 0.0f}, {HostCall::kSet, volume, 0.0f},
            {HostCall::kSet, autoGain, 1.0f}, {HostCall::kEnd, volume, 0.0f}, {HostCall::kEnd, autoGain, 0.0f}};
    EXPECT_EQ(host.calls, calls);
}

// A switch is one undo step: undo brings back the other set's values and lights its half again.
TEST_F(CompareTest, ASwitchIsAnUndoStep)
{
    click(kSetBX, kHeaderY);
    raiseMidVolume(2);
    click(kSetAX, kHeaderY);
    ASSERT_EQ(value("mid_vol"), 0.0f);
    undo.undo();
    EXPECT_EQ(compare.live(), CompareSets::kSetB);
    EXPECT_EQ(value("mid_vol"), 1.0f);
    undo.redo();
    EXPECT_EQ(compare.live(), CompareSets::kSetA);
    EXPECT_EQ(value("mid_vol"), 0.0f);
    // Undo the switch, the run and the first switch: back to A as it was.
    undo.undo();
    undo.undo();
    undo.undo();
    EXPECT_EQ(compare.live(), CompareSets::kSetA);
    EXPECT_FALSE(undo.canUndo());
}

// Copy puts the live values into the other set, so switching then changes nothing. Copying is
// no undo step.
TEST_F(CompareTest, CopyPutsTheLiveValuesIntoTheOtherSet)
{
    click(kSetBX, kHeaderY);
    raiseMidVolume(3);
    click(kCopyX, kHeaderY);
    host.clear();
    click(kSetAX, kHeaderY);
    EXPECT_TRUE(host.sentValues().empty());
    EXPECT_EQ(value("mid_vol"), 1.5f);
    undo.undo(); // the switch
    undo.undo(); // the wheel run
    EXPECT_EQ(value("mid_vol"), 0.0f);
    EXPECT_EQ(compare.live(), CompareSets::kSetB) << "the first switch is still to undo";
}

// Each set remembers its preset name and mark.
TEST_F(CompareTest, EachSetKeepsItsPresetName)
{
    click(kSetBX, kHeaderY);
    click(600.0f, 34.0f);
    click(600.0f, 53.0f + 22.0f + 11.0f); // Wide Reverb Sides on B
    ASSERT_EQ(state.presetName, "Wide Reverb Sides");
    host.clear();
    click(kSetAX, kHeaderY);
    EXPECT_EQ(state.presetName, "Init");
    EXPECT_EQ(host.states, (std::vector<std::pair<std::string, std::string>> {{"preset_name", "Init"}}));
    click(kSetBX, kHeaderY);
    EXPECT_EQ(state.presetName, "Wide Reverb Sides");
    EXPECT_FALSE(editor.presetModified());
}

TEST_F(CompareTest, NoSwitchInTheMiddleOfADrag)
{
    input.mouseButton(kPrimaryButton, true, 398.0f, 584.0f);
    compare.switchTo(CompareSets::kSetB);
    EXPECT_EQ(compare.live(), CompareSets::kSetA);
    input.mouseButton(kPrimaryButton, false, 398.0f, 584.0f);
}

} // namespace
} // namespace mirrafex
