// The editor's mirror of the 86 parameter values and every edit made on it. Links between the
// channels are editor-only switches: an edit in one panel is carried to each linked channel
// (knobs by the same travel, or the opposite travel across an inverted side link; effect type
// and on switch copied) and every changed value goes to the host inside an edit gesture.
#pragma once

#include "plugin/model/ParamSpecs.hpp"
#include "ui/EditorHost.hpp"

#include <array>
#include <cstddef>
#include <vector>

namespace mirrafex {

// Per channel: 0 not linked, +1 moves the same way, -1 moves the opposite way.
using LinkVector = std::array<int, kNumChannels>;
// Positions 0..1 of one slot in the three channels.
using SlotPositions = std::array<float, kNumChannels>;

struct ParameterValue {
    int index;
    float value;
};

// Told of every value the editor sends, with the value it replaced (undo records edits so).
class EditObserver {
public:
    virtual ~EditObserver() = default;
    virtual void valueEdited(int index, float before, float after) = 0;
};

class LinkedEditor {
public:
    explicit LinkedEditor(EditorHost& host);

    // Mirror updates from the host; no gesture, no modified mark. Indices above 85 are ignored.
    bool mirrorValue(int index, float value);
    float value(int index) const { return values_[static_cast<std::size_t>(index)]; }
    const std::array<float, kNumParams>& values() const { return values_; }

    bool presetModified() const { return presetModified_; }
    void setPresetModified(bool modified) { presetModified_ = modified; }

    // Effect type of a channel, rounded and clamped to 0..6.
    int effectType(int channel) const;
    // Parameter index of a slot in a channel, or -1 when the channel has no effect (slots 0..3).
    int slotParameter(int slot, int channel) const;
    // Spec of a slot for a channel's current effect type.
    const ParamSpec& slotSpec(int slot, int channel) const;

    LinkVector linkGroup(int channel) const;
    LinkVector linkTargets(int slot, int channel) const;
    SlotPositions slotPositions(int slot) const;

    // Whether the knob of `channel` in the slot of `knob` moves with an edit of `knob`: a linked
    // knob that has a parameter, or `knob` itself.
    bool movesWith(int knob, int channel) const;

    // Moves the slot of `channel` to `target` and every linked channel by the same travel, all
    // measured from `start` (the positions when the drag began); a linked knob at the end of its
    // travel stops the whole group.
    void setSlotPosition(int slot, int channel, float target, const SlotPositions& start);
    // A knob edit (a drag, a wheel step, a reset). Its gestures begin on every parameter that
    // moves with the knob just before the first value it changes, and end with the edit; an edit
    // that changes nothing sends no gesture at all, so hosts record no empty entries.
    void beginSlotEdit(int knob);
    void endSlotEdit();
    // One complete knob edit: from the knob's current position to `target`, linked knobs by the
    // same travel.
    void setKnobPosition(int knob, float target);

    void setSwitch(int index, float value);
    // A value from a preset: sent with its own gesture when it differs from the mirror, without
    // marking the preset modified.
    void loadValue(int index, float value);
    void setEffectType(int channel, int type);
    void stepEffectType(int channel, int direction);
    void toggleOn(int channel);
    // Several values as one edit: the gestures of every value that differs from the mirror
    // begin, then those values are sent, then their gestures end. Returns how many were sent.
    // Leaves the modified mark alone.
    int sendTogether(const std::vector<ParameterValue>& values);

    void setObserver(EditObserver* observer) { observer_ = observer; }

private:
    // Begins the open knob edit's gesture on `index` unless it has begun already.
    void beginGesture(int index);
    void storeAndSend(int index, float value);

    EditorHost& host_;
    EditObserver* observer_ = nullptr;
    std::array<float, kNumParams> values_ {};
    bool presetModified_ = false;
    int editKnob_ = -1; // the open knob edit
    std::vector<int> begunGestures_; // parameters whose gesture the open edit has begun
};

} // namespace mirrafex
