/*
 * Keeps the steps in a deque with a cursor. Push discards the undone tail, appends the step and
 * trims the oldest past kCapacity. stepBack and stepForward move the cursor and end the step's
 * run, so runToExtend only merges into a step that is still the newest and untouched.
 */
#include "ui/EditHistory.hpp"

#include <algorithm>

namespace mirrafex {

void EditStep::extendWith(const EditStep& later)
{
    for (const ValueChange& change : later.changes) {
        const auto same = std::find_if(
            changes.begin(), changes.end(), [&](const ValueChange& c) { return c.index == change.index; });
        // A value already in the step keeps its first before and takes the later after, so undoing
        // the merged step restores the state from before the whole run.
        if (same == changes.end())
            changes.push_back(change);
        else
            same->after = change.after;
    }
    markAfter = later.markAfter;
    setAfter = later.setAfter;
    endTime = later.endTime;
}

void EditHistory::push(EditStep step)
{
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_), steps_.end());
    steps_.push_back(std::move(step));
    if (steps_.size() > kCapacity)
        steps_.pop_front();
    done_ = steps_.size();
}

const EditStep& EditHistory::stepBack()
{
    EditStep& step = steps_[--done_];
    step.runKey = -1; // a run ends when it is undone
    return step;
}

const EditStep& EditHistory::stepForward()
{
    EditStep& step = steps_[done_++];
    step.runKey = -1;
    return step;
}

EditStep* EditHistory::runToExtend(int runKey, int64_t now, int64_t maxGap)
{
    if (runKey < 0 || done_ == 0 || canRedo())
        return nullptr;
    EditStep& last = steps_[done_ - 1];
    if (last.runKey != runKey || now - last.endTime > maxGap)
        return nullptr;
    return &last;
}

} // namespace mirrafex
