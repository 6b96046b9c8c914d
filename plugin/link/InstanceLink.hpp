// What one plug-in instance shares with its editor when both live in the same module of one
// process: the meters, and what the editor keeps while it is closed (its undo history and A/B
// sets). The instance holds the link for its lifetime and an open editor holds it too, so
// whichever ends first leaves the other nothing dangling.
#pragma once

#include "dsp/meters/MeterExchange.hpp"

#include <memory>

namespace mirrafex {

struct InstanceLink {
    MeterExchange meters;
    // Editor thread only; the instance never looks inside.
    std::shared_ptr<void> editorKeepsake;
};

} // namespace mirrafex
