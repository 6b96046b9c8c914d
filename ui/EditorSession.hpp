// What the editor keeps across its own closing when it can reach its plug-in instance: the undo
// history and the A/B sets. The instance holds it while no editor is open (InstanceLink); it is
// not saved with the host's project.
#pragma once

#include "ui/CompareSets.hpp"
#include "ui/EditHistory.hpp"

namespace mirrafex {

struct EditorSession {
    EditHistory history;
    CompareSets compare;

    // Nothing recorded, nothing compared yet: another session may take its place.
    bool unused() const
    {
        return history.size() == 0 && !compare.filled(CompareSets::kSetA) && !compare.filled(CompareSets::kSetB);
    }
};

} // namespace mirrafex
