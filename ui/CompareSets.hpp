// The two sets of an A/B comparison: every parameter value and the preset mark of each. One set
// is live (its values are the plug-in's); the other waits. A set that was never filled takes
// the live values the first time it is needed, so the first switch changes nothing.
#pragma once

#include "plugin/model/ParamSpecs.hpp"
#include "ui/PresetMark.hpp"

#include <array>

namespace mirrafex {

using ParameterSet = std::array<float, kNumParams>;

class CompareSets {
public:
    static constexpr int kSetA = 0;
    static constexpr int kSetB = 1;
    static constexpr int kNumSets = 2;

    int live() const { return live_; }
    int other() const { return kSetB - live_; }
    void setLive(int set) { live_ = set == kSetB ? kSetB : kSetA; }

    bool filled(int set) const { return filled_[set]; }
    const ParameterSet& values(int set) const { return values_[set]; }
    const PresetMark& mark(int set) const { return marks_[set]; }
    void store(int set, const ParameterSet& values, const PresetMark& mark);

private:
    int live_ = kSetA;
    std::array<bool, kNumSets> filled_ {};
    std::array<ParameterSet, kNumSets> values_ {};
    std::array<PresetMark, kNumSets> marks_ {};
};

} // namespace mirrafex
