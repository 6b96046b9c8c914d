// The editor's undo history: one step per gesture, each with the values it changed (before and
// after), the preset mark and the live A/B set around it. Undoing moves back through the steps
// and redoing forward again; a new step drops the steps that were undone. The oldest steps go
// when the history is full.
#pragma once

#include "ui/PresetMark.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace mirrafex {

struct ValueChange {
    int index;
    float before;
    float after;
};

struct EditStep {
    std::vector<ValueChange> changes;
    PresetMark markBefore;
    PresetMark markAfter;
    int setBefore = 0; // the live A/B set
    int setAfter = 0;
    // Steps of one run (wheel steps on one knob) share a key >= 0 and merge into one step.
    int runKey = -1;
    int64_t endTime = 0; // ns of the editor's monotonic clock

    bool changesNothing() const { return changes.empty() && markBefore == markAfter && setBefore == setAfter; }
    // Takes in the changes of a later step of the same run.
    void extendWith(const EditStep& later);
};

class EditHistory {
public:
    static constexpr std::size_t kCapacity = 200;

    void push(EditStep step);
    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_.size(); }
    // The step to revert, or to apply again; only when canUndo / canRedo.
    const EditStep& stepBack();
    const EditStep& stepForward();
    // The newest step when a step of run `runKey` ending at `now` continues it: the same run,
    // within `maxGap` ns, and nothing undone in between.
    EditStep* runToExtend(int runKey, int64_t now, int64_t maxGap);

    std::size_t size() const { return steps_.size(); }

private:
    std::deque<EditStep> steps_;
    std::size_t done_ = 0; // steps_[0, done_) are in effect
};

} // namespace mirrafex
