// Knob ids of the channel panels: id = slot * 3 + channel, slot 0 mix, 1..3 the effect's
// controls left to right, 4 volume. Ids run 0..14.
#pragma once

#include "plugin/model/ParamSpecs.hpp"

namespace mirrafex {

inline constexpr int kSlotMix = 0;
inline constexpr int kSlotVolume = 4;
inline constexpr int kNumSlots = 5;
inline constexpr int kNumKnobs = kNumSlots * kNumChannels;

constexpr int knobId(int slot, int channel)
{
    return slot * kNumChannels + channel;
}
constexpr int knobSlot(int id)
{
    return id / kNumChannels;
}
constexpr int knobChannel(int id)
{
    return id % kNumChannels;
}

} // namespace mirrafex
