/*
 * Keeps a local copy of every parameter value and turns knob and switch edits into host calls.
 * Link groups are recomputed from the link and invert switches on each use, and linkTargets
 * narrows them per slot by effect type. Knob edits run through setSlotPosition between
 * beginSlotEdit and endSlotEdit, which track the begun gestures so that each parameter's gesture
 * begins once and all of them end together. Every value sent passes through storeAndSend, which
 * updates the mirror, then the host, then the observer.
 */
#include "ui/LinkedEditor.hpp"

#include "ui/KnobIds.hpp"
#include "ui/ValueDisplay.hpp"

#include <algorithm>
#include <cmath>

namespace mirrafex {
namespace {

// Channel positions within a LinkVector: left side, mid, right side.
constexpr int kSideL = 0;
constexpr int kMid = 1;
constexpr int kSideR = 2;

// Copies a link from one end to the other when exactly one end is already in the group.
void propagate(LinkVector& group, int a, int b, int sign)
{
    // When both ends are set or both are unset nothing changes, so a later pass never overwrites a
    // sign set earlier.
    if (group[a] != 0 && group[b] == 0)
        group[b] = group[a] * sign;
    else if (group[a] == 0 && group[b] != 0)
        group[a] = group[b] * sign;
}

float clampUnit(float x)
{
    return std::max(0.0f, std::min(1.0f, x));
}

} // namespace

LinkedEditor::LinkedEditor(EditorHost& host)
    : host_(host)
{
    // Starts from each parameter's default, so reads made before the host's first update return
    // defaults rather than zeros.
    for (int i = 0; i < kNumParams; ++i)
        values_[i] = defaultParamValue(i);
}

bool LinkedEditor::mirrorValue(int index, float value)
{
    if (index < 0 || index >= kNumParams)
        return false;
    // Stored without a gesture, a send or an observer call, since the value came from the host.
    values_[index] = value;
    return true;
}

int LinkedEditor::effectType(int channel) const
{
    if (channel < 0 || channel >= kNumChannels)
        return kEffectOff;
    // Rounds to nearest by adding 0.5 and truncating, then clamps to the type range: 2.4 gives 2,
    // 2.5 gives 3, and -3 gives 0.
    const float raw = std::trunc(values_[blockParamIndex(channel, kPosEffect)] + 0.5f);
    return static_cast<int>(std::max(0.0f, std::min(float(kNumEffectTypes - 1), raw)));
}

int LinkedEditor::slotParameter(int slot, int channel) const
{
    if (slot == kSlotVolume)
        return blockParamIndex(channel, kPosVolume);
    const int type = effectType(channel);
    if (type == kEffectOff)
        return -1;
    // Slots 0..3 are consecutive block positions starting at the effect's mix position, so slot 2
    // of a type whose mix sits at position p is p + 2.
    return blockParamIndex(channel, mixPosition(type) + slot);
}

const ParamSpec& LinkedEditor::slotSpec(int slot, int channel) const
{
    if (slot == kSlotVolume)
        return kVolumeSpec;
    const int type = effectType(channel);
    return slot == kSlotMix ? kMixSpecs[type] : kEffectParamSpecs[type][slot - 1];
}

LinkVector LinkedEditor::linkGroup(int channel) const
{
    LinkVector group {0, 0, 0};
    if (channel < 0 || channel >= kNumChannels)
        return group;
    // The edited channel always moves the same way as itself.
    group[channel] = 1;
    const bool sides = values_[kParamLinkLr] > 0.5f;
    const bool midLeft = values_[kParamLinkMl] > 0.5f;
    const bool midRight = values_[kParamLinkMr] > 0.5f;
    // Only the side-to-side link can invert. Links through the mid copy the sign of the end they
    // come from unchanged.
    const int sideSign = values_[kParamInvertLr] > 0.5f ? -1 : 1;
    // Two passes reach every channel whatever the order in which the links join them.
    for (int pass = 0; pass < 2; ++pass) {
        // Example: editing the right side with both mid links on and the side link off, the first
        // pass reaches only the mid, and the second carries it on to the left.
        if (sides)
            propagate(group, kSideL, kSideR, sideSign);
        if (midLeft)
            propagate(group, kMid, kSideL, 1);
        if (midRight)
            propagate(group, kMid, kSideR, 1);
    }
    return group;
}

LinkVector LinkedEditor::linkTargets(int slot, int channel) const
{
    LinkVector targets = linkGroup(channel);
    // An out-of-range channel yields an empty group, which is returned as is.
    if (targets == LinkVector {0, 0, 0})
        return targets;
    const int type = effectType(channel);
    for (int j = 0; j < kNumChannels; ++j) {
        if (targets[j] == 0)
            continue;
        // Volume follows every linked channel and drops the inversion. The mix follows only
        // channels of the same effect type, also as +1. Effect controls keep the link sign, but
        // only on channels of the same type.
        const bool sameType = effectType(j) == type;
        if (slot == kSlotVolume)
            targets[j] = 1;
        else if (slot == kSlotMix)
            targets[j] = sameType ? 1 : 0;
        else if (!sameType)
            targets[j] = 0;
    }
    return targets;
}

SlotPositions LinkedEditor::slotPositions(int slot) const
{
    SlotPositions positions {};
    for (int j = 0; j < kNumChannels; ++j) {
        const int index = slotParameter(slot, j);
        // A channel with no effect reports position 0 for the slot.
        positions[j] = index < 0 ? 0.0f : toPosition(slotSpec(slot, j), values_[index]);
    }
    return positions;
}

bool LinkedEditor::movesWith(int knob, int channel) const
{
    if (channel < 0 || channel >= kNumChannels)
        return false;
    const int slot = knobSlot(knob);
    // The knob's own channel is always in its target set, so it moves with itself whenever it has
    // a parameter.
    return linkTargets(slot, knobChannel(knob))[channel] != 0 && slotParameter(slot, channel) >= 0;
}

void LinkedEditor::setSlotPosition(int slot, int channel, float target, const SlotPositions& start)
{
    const LinkVector targets = linkTargets(slot, channel);
    if (channel < 0 || channel >= kNumChannels)
        return;
    // One shared delta is narrowed so that every target stays within 0..1. A same-way channel
    // limits it to -start..1-start, and an opposite one to start-1..start. Example: with starts
    // 0.2 (edited) and 0.9 (linked the same way) and target 0.5, the delta 0.3 is cut to 0.1, so
    // the edited knob stops at 0.3.
    float delta = target - start[channel];
    for (int j = 0; j < kNumChannels; ++j) {
        if (targets[j] > 0)
            delta = std::max(-start[j], std::min(1.0f - start[j], delta));
        else if (targets[j] < 0)
            delta = std::max(start[j] - 1.0f, std::min(start[j], delta));
    }
    std::array<ParameterValue, kNumChannels> changed {};
    int count = 0;
    for (int j = 0; j < kNumChannels; ++j) {
        const int index = slotParameter(slot, j);
        if (targets[j] == 0 || index < 0)
            continue;
        const ParamSpec& spec = slotSpec(slot, j);
        // Opposite-linked channels subtract the delta. Integer-scale values are kept as
        // fromPosition gives them, and the others are snapped to the spec's resolution.
        float value = fromPosition(spec, clampUnit(targets[j] * delta + start[j]));
        if (spec.scale != kScaleInteger)
            value = roundToResolution(spec, value);
        // Unchanged values are dropped, so a step that changes nothing begins no gesture.
        if (value != values_[index])
            changed[count++] = {index, value};
    }
    // The open edit's gestures begin together, before its first value.
    if (count > 0 && editKnob_ >= 0 && begunGestures_.empty()) {
        // Begins gestures on every parameter moving with the edit knob, including ones this step
        // left unchanged, so later steps of the same drag find them already begun.
        for (int j = 0; j < kNumChannels; ++j) {
            if (movesWith(editKnob_, j))
                beginGesture(slotParameter(knobSlot(editKnob_), j));
        }
    }
    for (int i = 0; i < count; ++i) {
        if (editKnob_ >= 0)
            beginGesture(changed[i].index); // already begun unless the links changed during the edit
        storeAndSend(changed[i].index, changed[i].value);
        presetModified_ = true;
    }
    // Repaints even when no value changed.
    host_.repaint();
}

void LinkedEditor::beginSlotEdit(int knob)
{
    // Closes any edit still open, ending its gestures before the new edit starts.
    endSlotEdit();
    editKnob_ = knob;
}

void LinkedEditor::endSlotEdit()
{
    // With no edit open this only resets editKnob_, since the list is empty.
    for (const int index : begunGestures_)
        host_.editParameter(static_cast<uint32_t>(index), false);
    begunGestures_.clear();
    editKnob_ = -1;
}

void LinkedEditor::beginGesture(int index)
{
    // A repeated index is ignored, so each parameter gets one begin per edit, matched by one end
    // in endSlotEdit.
    if (std::find(begunGestures_.begin(), begunGestures_.end(), index) != begunGestures_.end())
        return;
    begunGestures_.push_back(index);
    host_.editParameter(static_cast<uint32_t>(index), true);
}

void LinkedEditor::setKnobPosition(int knob, float target)
{
    const int slot = knobSlot(knob);
    beginSlotEdit(knob);
    // Start positions are read here, so the move is measured from the knob's current position.
    setSlotPosition(slot, knobChannel(knob), target, slotPositions(slot));
    endSlotEdit();
}

void LinkedEditor::setSwitch(int index, float value)
{
    // A switch already at the value changes nothing, including the modified mark.
    if (index < 0 || index >= kNumParams || value == values_[index])
        return;
    loadValue(index, value);
    presetModified_ = true;
}

void LinkedEditor::loadValue(int index, float value)
{
    if (index < 0 || index >= kNumParams || value == values_[index])
        return;
    // Each loaded value gets its own begin and end around a single send.
    host_.editParameter(static_cast<uint32_t>(index), true);
    storeAndSend(index, value);
    host_.editParameter(static_cast<uint32_t>(index), false);
}

void LinkedEditor::setEffectType(int channel, int type)
{
    const LinkVector group = linkGroup(channel);
    for (int j = 0; j < kNumChannels; ++j) {
        // The type is copied to every linked channel, including one across an inverted link.
        if (group[j] != 0)
            setSwitch(blockParamIndex(j, kPosEffect), static_cast<float>(type));
    }
    host_.repaint();
}

void LinkedEditor::stepEffectType(int channel, int direction)
{
    // Adding kNumEffectTypes before the modulo keeps a step of -1 from type 0 non-negative, so it
    // wraps to the last type.
    setEffectType(channel, (effectType(channel) + direction + kNumEffectTypes) % kNumEffectTypes);
}

void LinkedEditor::toggleOn(int channel)
{
    if (channel < 0 || channel >= kNumChannels)
        return;
    // The next state comes from the edited channel alone and is copied to each linked channel, so
    // linked channels that differed end up equal.
    const float next = values_[blockParamIndex(channel, kPosOn)] > 0.5f ? 0.0f : 1.0f;
    const LinkVector group = linkGroup(channel);
    for (int j = 0; j < kNumChannels; ++j) {
        if (group[j] != 0)
            setSwitch(blockParamIndex(j, kPosOn), next);
    }
    host_.repaint();
}

int LinkedEditor::sendTogether(const std::vector<ParameterValue>& values)
{
    std::vector<ParameterValue> changed;
    for (const ParameterValue& v : values) {
        // Out-of-range indices and values equal to the mirror are skipped.
        if (v.index >= 0 && v.index < kNumParams && v.value != values_[v.index])
            changed.push_back(v);
    }
    // All begins come before any value and all ends after the last, so the host sees one grouped
    // edit.
    for (const ParameterValue& v : changed)
        host_.editParameter(static_cast<uint32_t>(v.index), true);
    for (const ParameterValue& v : changed)
        storeAndSend(v.index, v.value);
    for (const ParameterValue& v : changed)
        host_.editParameter(static_cast<uint32_t>(v.index), false);
    if (!changed.empty())
        host_.repaint();
    return static_cast<int>(changed.size());
}

void LinkedEditor::storeAndSend(int index, float value)
{
    // The old value is kept so the observer can record both sides of the change.
    const float before = values_[index];
    values_[index] = value;
    host_.setParameterValue(static_cast<uint32_t>(index), value);
    if (observer_ != nullptr)
        observer_->valueEdited(index, before, value);
}

} // namespace mirrafex
