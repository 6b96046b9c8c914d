// The editor's way to its plug-in instance (see plugin/link/InstanceRegistry.hpp): it asks for
// the instance a few times after opening, by a state the host never stores, and takes every
// link offered for its token. With the VST3 build two plug-in objects answer, the edit
// controller's (which never processes audio) and the processor's; the session is kept in both
// and the meters are read from whichever publishes. Where nothing answers (the LV2 build, whose
// editor is a library of its own, or an editor in another process) the editor works without
// the instance: no meters, and undo and A/B last only while it is open.
#pragma once

#include "dsp/meters/MeterReadings.hpp"
#include "plugin/link/InstanceLink.hpp"
#include "ui/EditorHost.hpp"
#include "ui/EditorSession.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace mirrafex {

class InstanceConnection {
public:
    // Asks for the instance at these times (ns) after the first poll, and keeps taking late
    // answers until the last.
    static constexpr int64_t kRequestTimes[] = {0, 250000000, 1000000000, 3000000000};
    static constexpr int64_t kListenNanoseconds = 10000000000;

    InstanceConnection(EditorHost& host, uint64_t token);
    ~InstanceConnection();
    InstanceConnection(const InstanceConnection&) = delete;
    InstanceConnection& operator=(const InstanceConnection&) = delete;

    // A token no other editor of this process has.
    static uint64_t newToken();

    // At every idle call with the editor's monotonic time; true when new links arrived (the
    // caller then settles the session with adoptSession).
    bool poll(int64_t now);
    bool linked() const { return !links_.empty(); }
    // The session to go on with: the one the instance kept, unless `current` already holds
    // something (then `current`); kept from now on in every link.
    std::shared_ptr<EditorSession> adoptSession(const std::shared_ptr<EditorSession>& current);

    // The newest reading of the instance that processes audio, and its number; false when none.
    bool readMeters(MeterReadings& out, uint32_t& sequence) const;
    void requestHoldReset();

private:
    EditorHost& host_;
    uint64_t token_;
    std::vector<std::shared_ptr<InstanceLink>> links_;
    int64_t start_ = -1;
    std::size_t requestsSent_ = 0;
};

} // namespace mirrafex
