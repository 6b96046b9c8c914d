/*
 * Holds the editor's links to plug-in instance objects found by its token. poll announces the
 * token through host state at set times and collects new links from InstanceRegistry, becoming a
 * meter viewer of each. adoptSession settles the shared session, and meter reads and hold resets
 * go across all links.
 */
#include "ui/InstanceConnection.hpp"

#include "plugin/link/InstanceRegistry.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>

namespace mirrafex {

InstanceConnection::InstanceConnection(EditorHost& host, uint64_t token)
    : host_(host)
    , token_(token)
{
}

InstanceConnection::~InstanceConnection()
{
    // Each link taken in poll added a viewer, which is removed here before the token is withdrawn.
    for (const std::shared_ptr<InstanceLink>& link : links_)
        link->meters.removeViewer();
    InstanceRegistry::withdraw(token_);
}

uint64_t InstanceConnection::newToken()
{
    static std::atomic<uint64_t> counter {0};
    std::random_device device;
    const uint64_t random = (static_cast<uint64_t>(device()) << 32) ^ device();
    const uint64_t time = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The counter keeps two editors of one process apart even if the other sources repeat.
    const uint64_t token = (random ^ (time * 0x9E3779B97F4A7C15ull)) + (++counter << 48);
    // A zero result becomes 1, so the token is never 0.
    return token == 0 ? 1 : token;
}

bool InstanceConnection::poll(int64_t now)
{
    if (start_ < 0)
        start_ = now;
    const int64_t elapsed = now - start_;
    if (elapsed > kListenNanoseconds)
        return false;
    // At most one request goes out per poll. A poll late enough to pass two request times sends
    // one request now and the next at the following poll.
    if (requestsSent_ < std::size(kRequestTimes) && elapsed >= kRequestTimes[requestsSent_]) {
        host_.setState(kEditorLinkKey, InstanceRegistry::formatToken(token_).c_str());
        ++requestsSent_;
    }
    bool added = false;
    // Links already held are skipped, so each link is counted as a viewer once.
    for (std::shared_ptr<InstanceLink>& link : InstanceRegistry::find(token_)) {
        if (std::find(links_.begin(), links_.end(), link) != links_.end())
            continue;
        link->meters.addViewer();
        links_.push_back(std::move(link));
        added = true;
    }
    return added;
}

std::shared_ptr<EditorSession> InstanceConnection::adoptSession(const std::shared_ptr<EditorSession>& current)
{
    std::shared_ptr<EditorSession> session = current;
    // A current session that is set and in use is kept; otherwise the first link holding a
    // keepsake supplies the session.
    if (current == nullptr || current->unused()) {
        for (const std::shared_ptr<InstanceLink>& link : links_) {
            if (link->editorKeepsake != nullptr) {
                session = std::static_pointer_cast<EditorSession>(link->editorKeepsake);
                break;
            }
        }
    }
    for (const std::shared_ptr<InstanceLink>& link : links_)
        link->editorKeepsake = session;
    return session;
}

bool InstanceConnection::readMeters(MeterReadings& out, uint32_t& sequence) const
{
    bool found = false;
    for (const std::shared_ptr<InstanceLink>& link : links_) {
        MeterReadings readings;
        uint32_t number = 0;
        // The reading with the highest sequence number wins, and the first successful read is
        // taken whatever its number.
        if (link->meters.read(readings, number) && (!found || number > sequence)) {
            out = readings;
            sequence = number;
            found = true;
        }
    }
    return found;
}

void InstanceConnection::requestHoldReset()
{
    for (const std::shared_ptr<InstanceLink>& link : links_)
        link->meters.requestHoldReset();
}

} // namespace mirrafex
