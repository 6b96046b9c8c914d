/*
 * Unit tests for LinkedEditor, driven through a RecordingHost that logs every gesture begin,
 * gesture end and value set in order, so a test can compare the exact sequence an edit sends.
 * Fixture helpers set switches and values with mirrorValue, which records nothing. The drag helper
 * reproduces a whole knob edit: read the slot positions, begin the edit, move one channel relative
 * to those start positions, then end it. The cases cover link groups built from the four link
 * switches, how a move spreads to linked channels, and how inversion and range ends limit it. They
 * also cover gesture ordering, switches, effect-type stepping and the on switch.
 */
#include "ui/LinkedEditor.hpp"

#include "ui/KnobIds.hpp"
#include "ui/ValueDisplay.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirrafex {
namespace {

// Channel indices as used in LinkVector and SlotPositions entries, whose order is Side L, Mid,
// Side R.
constexpr int kSideL = 0;
constexpr int kMid = 1;
constexpr int kSideR = 2;

// Records what an edit sends, in order.
struct Call {
    // Begin and end come from editParameter's started flag; set comes from setParameterValue.
    enum Kind { kBegin, kEnd, kSet } kind;
    int index;
    float value;
    bool operator==(const Call& other) const
    {
        // Value is compared only for set calls, so expectations can write 0 for the value of begin
        // and end entries.
        return kind == other.kind && index == other.index && (kind != kSet || value == other.value);
    }
};

std::ostream& operator<<(std::ostream& out, const Call& call)
{
    const char* names[] = {"begin", "end", "set"};
    return out << names[call.kind] << "(" << call.index
               << (call.kind == Call::kSet ? ", " + std::to_string(call.value) : "") << ")";
}

class RecordingHost : public EditorHost {
public:
    // started true records a begin and false records an end; gesture entries carry no value.
    void editParameter(uint32_t index, bool started) override
    {
        calls.push_back({started ? Call::kBegin : Call::kEnd, static_cast<int>(index), 0.0f});
    }
    void setParameterValue(uint32_t index, float value) override
    {
        calls.push_back({Call::kSet, static_cast<int>(index), value});
    }
    // State messages are ignored here; only parameter traffic and repaints are observed.
    void setState(const char*, const char*) override { }
    void repaint() override { ++repaints; }

    std::vector<Call> calls;
    int repaints = 0;
};

class LinkedEditorTest : public ::testing::Test {
protected:
    // Sets switches and values as the host would, without recording.
    void given(int index, float value) { editor.mirrorValue(index, value); }
    // Each bool becomes 1.0f or 0.0f, and all four switches are always set, so no earlier link
    // state carries over.
    void links(bool sides, bool midLeft, bool midRight, bool invert)
    {
        given(kParamLinkLr, sides);
        given(kParamLinkMl, midLeft);
        given(kParamLinkMr, midRight);
        given(kParamInvertLr, invert);
    }
    // The effect type is stored as a float in the channel block's kPosEffect parameter.
    void effect(int channel, int type) { given(blockParamIndex(channel, kPosEffect), static_cast<float>(type)); }
    float value(int channel, int position) const { return editor.value(blockParamIndex(channel, position)); }

    // One complete knob edit as a drag produces it: gestures around one move.
    void drag(int slot, int channel, float travel)
    {
        // The start positions are taken before the edit because setSlotPosition measures the move
        // from them, not from the previous call.
        const SlotPositions start = editor.slotPositions(slot);
        editor.beginSlotEdit(knobId(slot, channel));
        editor.setSlotPosition(slot, channel, start[channel] + travel, start);
        editor.endSlotEdit();
    }
    // Only the set calls, in send order, so gestures don't disturb index comparisons.
    std::vector<int> changedIndices() const
    {
        std::vector<int> indices;
        for (const Call& call : host.calls) {
            if (call.kind == Call::kSet)
                indices.push_back(call.index);
        }
        return indices;
    }

    RecordingHost host;
    // host is declared before editor, so it is constructed first and destroyed last.
    LinkedEditor editor {host};
};

TEST_F(LinkedEditorTest, StartsWithTheDeclaredDefaults)
{
    EXPECT_EQ(editor.value(kParamLinkLr), 1.0f);
    EXPECT_EQ(editor.value(kParamAutoGain), 1.0f);
    EXPECT_EQ(editor.value(kParamInvertLr), 0.0f);
    EXPECT_EQ(value(kMid, mixPosition(kEffectDelay)), 30.0f);
    EXPECT_EQ(value(kSideR, controlPosition(kEffectFilter, 0)), 1000.0f);
    // mirrorValue reports whether it took the value; for index 86 it does not.
    EXPECT_FALSE(editor.mirrorValue(86, 1.0f));
}

// A group entry of 1 moves with the channel, -1 moves the opposite way, and 0 stays put.
TEST_F(LinkedEditorTest, LinkGroupsFollowTheSwitches)
{
    // The link switches that are on, a channel and its link group.
    struct Case {
        // Defaults of false let each case name only the switches that are on.
        bool sides = false, midLeft = false, midRight = false, invert = false;
        int channel;
        LinkVector group;
    };
    // With sides and invert on, Side R's group is {1, 0, 1} but Side L's is {1, 0, -1}: each
    // channel sees itself as +1. A channel outside 0..2, such as 5, gets an empty group.
    const Case cases[] = {
        {.channel = kMid, .group = {0, 1, 0}},
        {.sides = true, .invert = true, .channel = kSideL, .group = {1, 0, -1}},
        {.sides = true, .channel = kSideR, .group = {1, 0, 1}},
        {.midLeft = true, .midRight = true, .channel = kMid, .group = {1, 1, 1}},
        // the mid follows the left side
        {.sides = true, .midLeft = true, .invert = true, .channel = kSideR, .group = {-1, -1, 1}},
        // invert needs the sides link
        {.midLeft = true, .midRight = true, .invert = true, .channel = kSideL, .group = {1, 1, 1}},
        // reached in the second pass
        {.sides = true, .midRight = true, .invert = true, .channel = kMid, .group = {-1, 1, 1}},
        {.sides = true, .midLeft = true, .midRight = true, .channel = 5, .group = {0, 0, 0}},
    };
    for (const Case& c : cases) {
        links(c.sides, c.midLeft, c.midRight, c.invert);
        EXPECT_EQ(editor.linkGroup(c.channel), c.group)
            << c.sides << c.midLeft << c.midRight << c.invert << " ch " << c.channel;
    }
}

// With every link off, a drag on Mid's slot 1 touches only Mid's first delay control: one begin,
// one set, one end.
TEST_F(LinkedEditorTest, UnlinkedEditTouchesOnlyItsOwnKnob)
{
    links(false, false, false, false);
    for (int ch = 0; ch < kNumChannels; ++ch)
        effect(ch, kEffectDelay);
    drag(1, kMid, 0.1f);
    const int time = blockParamIndex(kMid, controlPosition(kEffectDelay, 0));
    ASSERT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[0], (Call {Call::kBegin, time, 0}));
    // Only the index is checked, since the exact value depends on the control's range.
    EXPECT_EQ(host.calls[1].index, time);
    EXPECT_EQ(host.calls[2], (Call {Call::kEnd, time, 0}));
    EXPECT_TRUE(editor.presetModified());
}

// Slot 1 is the first effect control and slot 0 the mix. Invert flips only pitch; mix and volume
// move the same way on both sides.
TEST_F(LinkedEditorTest, InvertedSidesMovePitchOppositeWaysButMixAndVolumeTogether)
{
    links(true, false, false, true);
    effect(kSideL, kEffectPitch);
    effect(kSideR, kEffectPitch);
    const int pitchL = blockParamIndex(kSideL, controlPosition(kEffectPitch, 0));
    const int pitchR = blockParamIndex(kSideR, controlPosition(kEffectPitch, 0));

    drag(1, kSideL, 0.25f); // a quarter of -24..24
    EXPECT_EQ(editor.value(pitchL), 12.0f);
    EXPECT_EQ(editor.value(pitchR), -12.0f);
    // All begins come first, then all sets, then all ends, each group with the dragged channel
    // first.
    const std::vector<Call> expected = {
        {Call::kBegin, pitchL, 0},
        {Call::kBegin, pitchR, 0},
        {Call::kSet, pitchL, 12.0f},
        {Call::kSet, pitchR, -12.0f},
        {Call::kEnd, pitchL, 0},
        {Call::kEnd, pitchR, 0},
    };
    EXPECT_EQ(host.calls, expected);

    // A drop of 0.2 of the travel lands at 80 on both sides; the mix is not inverted.
    drag(0, kSideL, -0.2f);
    EXPECT_EQ(value(kSideL, mixPosition(kEffectPitch)), 80.0f);
    EXPECT_EQ(value(kSideR, mixPosition(kEffectPitch)), 80.0f);

    // A travel of 6/72 turns into 6 dB on the volume's 72 dB span, applied equally to both sides.
    drag(kSlotVolume, kSideR, 6.0f / 72.0f);
    EXPECT_FLOAT_EQ(value(kSideL, kPosVolume), 6.0f);
    EXPECT_FLOAT_EQ(value(kSideR, kPosVolume), 6.0f);
}

// Linked sides with different effects share no effect knobs, but they still share volume and the
// effect type choice.
TEST_F(LinkedEditorTest, DifferentEffectsShareOnlyVolumeAndTheTypeSelection)
{
    links(true, false, false, false);
    effect(kSideL, kEffectReverb);
    effect(kSideR, kEffectDelay);

    drag(1, kSideL, 0.1f);
    drag(0, kSideL, -0.1f);
    // Blocks run Side L, Mid, Side R, so every index below Mid's first one belongs to Side L.
    for (int index : changedIndices())
        EXPECT_LT(index, blockParamIndex(kMid, 0)) << "Side L edits reached parameter " << index;

    host.calls.clear();
    drag(kSlotVolume, kSideL, -0.1f);
    EXPECT_EQ(changedIndices(),
        (std::vector<int> {blockParamIndex(kSideL, kPosVolume), blockParamIndex(kSideR, kPosVolume)}));

    // setEffectType copies the type to the linked Side R, but not to the unlinked Mid.
    editor.setEffectType(kSideL, kEffectFilter);
    EXPECT_EQ(value(kSideL, kPosEffect), float(kEffectFilter));
    EXPECT_EQ(value(kSideR, kPosEffect), float(kEffectFilter));
    EXPECT_EQ(value(kMid, kPosEffect), float(kEffectOff));
}

// The group moves only as far as its most limited member. Side L starts at 90 and can rise only 10
// of the 30 asked, so Side R goes from 50 to 60, not 80.
TEST_F(LinkedEditorTest, AKnobAtTheEndOfItsTravelStopsTheGroup)
{
    links(true, false, false, false);
    effect(kSideL, kEffectDelay);
    effect(kSideR, kEffectDelay);
    given(blockParamIndex(kSideL, mixPosition(kEffectDelay)), 90.0f);
    given(blockParamIndex(kSideR, mixPosition(kEffectDelay)), 50.0f);
    drag(0, kSideL, 0.3f);
    EXPECT_EQ(value(kSideL, mixPosition(kEffectDelay)), 100.0f);
    EXPECT_EQ(value(kSideR, mixPosition(kEffectDelay)), 60.0f);
}

// Side L asks for +24 semitones, but inverted Side R at -20 can fall only 4 before -24. Both
// therefore move 4: Side L from 0 to 4, and Side R to -24.
TEST_F(LinkedEditorTest, InvertedMoveIsLimitedByTheOppositeEnd)
{
    links(true, false, false, true);
    effect(kSideL, kEffectPitch);
    effect(kSideR, kEffectPitch);
    given(blockParamIndex(kSideR, controlPosition(kEffectPitch, 0)), -20.0f);
    drag(1, kSideL, 0.5f); // Side R can only go down by 4 semitones
    EXPECT_EQ(value(kSideL, controlPosition(kEffectPitch, 0)), 4.0f);
    EXPECT_EQ(value(kSideR, controlPosition(kEffectPitch, 0)), -24.0f);
}

TEST_F(LinkedEditorTest, MovesAreMeasuredFromTheDragStart)
{
    links(false, false, false, false);
    effect(kMid, kEffectFilter);
    const SlotPositions start = editor.slotPositions(1);
    // Offsets of +0.1, +0.2 and +0.1 from start, with no begin or end around them. The last call
    // must land where +0.1 alone would.
    for (float target : {0.6f, 0.7f, 0.6f})
        editor.setSlotPosition(1, kMid, start[kMid] + target - 0.5f, start);
    // Back where the second step left it: the value follows the position, not an accumulation.
    const float cutoff = value(kMid, controlPosition(kEffectFilter, 0));
    // The expected cutoff is the start position plus 0.1, mapped through the control's spec and
    // rounded to its resolution.
    EXPECT_NEAR(cutoff,
        roundToResolution(
            kEffectParamSpecs[kEffectFilter][0], fromPosition(kEffectParamSpecs[kEffectFilter][0], start[kMid] + 0.1f)),
        1e-3f);
}

// Side L's effect is Off here, so it has no effect knobs even though mid-left linking is on.
TEST_F(LinkedEditorTest, ChannelsWithoutEffectHaveNoEffectKnobs)
{
    links(false, true, false, false);
    effect(kMid, kEffectAmp);
    // -1 marks a slot with no parameter behind it, and its position reads as 0.
    EXPECT_EQ(editor.slotParameter(1, kSideL), -1);
    EXPECT_EQ(editor.slotPositions(2)[kSideL], 0.0f);
    // Zero travel changes no value, so not even the gestures are opened.
    drag(kSlotVolume, kMid, 0.0f); // no move: no value, and no empty gestures
    EXPECT_TRUE(host.calls.empty());
    // Slot 2 is the second effect control; only Mid's amp control 1 may appear in the calls.
    drag(2, kMid, 0.1f); // Side L is Off: nothing of it is touched
    for (const Call& call : host.calls)
        EXPECT_EQ(call.index, blockParamIndex(kMid, controlPosition(kEffectAmp, 1)));
}

// Setting auto gain to its current value 1 sends nothing and leaves the preset unmodified.
// Changing it sends begin, set and end.
TEST_F(LinkedEditorTest, SwitchSendsOneGestureOnlyWhenTheValueChanges)
{
    editor.setSwitch(kParamAutoGain, 1.0f);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(editor.presetModified());
    editor.setSwitch(kParamAutoGain, 0.0f);
    const std::vector<Call> expected
        = {{Call::kBegin, kParamAutoGain, 0}, {Call::kSet, kParamAutoGain, 0.0f}, {Call::kEnd, kParamAutoGain, 0}};
    EXPECT_EQ(host.calls, expected);
    EXPECT_TRUE(editor.presetModified());
}

// Stepping wraps both ways: below Off comes Phaser, and after Phaser comes Off.
TEST_F(LinkedEditorTest, EffectArrowsWrapAround)
{
    links(false, false, false, false);
    editor.stepEffectType(kMid, -1);
    EXPECT_EQ(value(kMid, kPosEffect), float(kEffectPhaser));
    editor.stepEffectType(kMid, +1);
    EXPECT_EQ(value(kMid, kPosEffect), float(kEffectOff));
    // An out-of-range type such as 9 is read as Phaser, so +1 wraps to Off.
    given(blockParamIndex(kMid, kPosEffect), 9.0f); // out of range reads as Phaser
    editor.stepEffectType(kMid, +1);
    EXPECT_EQ(value(kMid, kPosEffect), float(kEffectOff));
}

// The new on state comes from the toggled channel. Side L was on, so the whole linked group turns
// off, and Mid, which is not linked, stays on.
TEST_F(LinkedEditorTest, OnSwitchIsCopiedToTheLinkedChannels)
{
    links(true, false, false, true);
    given(blockParamIndex(kSideR, kPosOn), 0.0f);
    editor.toggleOn(kSideL); // Side L was on: every member is switched off
    EXPECT_EQ(value(kSideL, kPosOn), 0.0f);
    EXPECT_EQ(value(kSideR, kPosOn), 0.0f);
    EXPECT_EQ(value(kMid, kPosOn), 1.0f);
    // Only values that actually change are sent, so Side R, already off, gets no call.
    EXPECT_EQ(changedIndices(), (std::vector<int> {blockParamIndex(kSideL, kPosOn)})); // Side R was already off
}

// A knob edit that changes nothing sends nothing; otherwise the gestures of every parameter
// that moves with the knob begin before its first value and end with the edit.
TEST_F(LinkedEditorTest, AKnobEditBeginsItsGesturesWithItsFirstChange)
{
    links(true, false, false, false);
    effect(kSideL, kEffectDelay);
    effect(kSideR, kEffectDelay);
    const int left = blockParamIndex(kSideL, mixPosition(kEffectDelay));
    const int right = blockParamIndex(kSideR, mixPosition(kEffectDelay));
    // The delay mix starts at 30, so a travel of +0.1 gives 40 on both linked sides.
    const SlotPositions start = editor.slotPositions(0);
    editor.beginSlotEdit(knobId(0, kSideL));
    // A position equal to the start changes nothing and opens no gestures.
    editor.setSlotPosition(0, kSideL, start[kSideL], start);
    EXPECT_TRUE(host.calls.empty());
    editor.setSlotPosition(0, kSideL, start[kSideL] + 0.1f, start);
    // Repeating the same target sends no second set.
    editor.setSlotPosition(0, kSideL, start[kSideL] + 0.1f, start);
    editor.endSlotEdit();
    // A second endSlotEdit adds no further end calls.
    editor.endSlotEdit();
    const std::vector<Call> expected = {{Call::kBegin, left, 0}, {Call::kBegin, right, 0}, {Call::kSet, left, 40.0f},
        {Call::kSet, right, 40.0f}, {Call::kEnd, left, 0}, {Call::kEnd, right, 0}};
    EXPECT_EQ(host.calls, expected);
}

// movesWith tells whether a knob's edit moves the given channel. A volume knob moves its link
// group; an effect knob moves only channels whose same slot holds a parameter of the same effect.
TEST_F(LinkedEditorTest, KnobsMoveWithAnEditWhereTheirSlotIsALinkTarget)
{
    links(true, false, false, false);
    effect(kSideL, kEffectReverb);
    effect(kSideR, kEffectDelay);
    struct Case {
        int slot;
        int channel;
        std::vector<bool> moves; // Side L, Mid, Side R
    };
    const Case cases[] = {
        {0, kSideL, {true, false, false}}, // different effects share no mix
        {2, kSideL, {true, false, false}}, {kSlotVolume, kSideL, {true, false, true}},
        {kSlotVolume, kMid, {false, true, false}},
        {1, kMid, {false, false, false}}, // the mid has no effect, so no knob there
    };
    for (const Case& c : cases) {
        for (int channel = 0; channel < kNumChannels; ++channel)
            EXPECT_EQ(editor.movesWith(knobId(c.slot, c.channel), channel), c.moves[channel])
                << "slot " << c.slot << " of " << c.channel << ", channel " << channel;
    }
}

} // namespace
} // namespace mirrafex
