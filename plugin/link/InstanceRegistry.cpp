/*
 * Keeps one mutex-guarded list of token and link pairs for the whole module. offer adds a pair,
 * find returns the live links under a token, and withdraw drops every pair under it. Links are
 * held as weak pointers, so the registry never keeps an instance's link alive. Tokens travel as
 * decimal text and are checked by parseToken before they are stored.
 */
#include "plugin/link/InstanceRegistry.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace mirrafex {
namespace {

struct Offer {
    uint64_t token;
    std::weak_ptr<InstanceLink> link;
};

// One per module: the plug-in objects and the editors of this module meet here.
struct Registry {
    std::mutex mutex;
    std::vector<Offer> offers;
};

Registry& registry()
{
    // A function-local static is built once, on first use, even if threads race to it.
    static Registry instance;
    return instance;
}

} // namespace

void InstanceRegistry::offer(const char* tokenText, const std::shared_ptr<InstanceLink>& link)
{
    uint64_t token = 0;
    if (link == nullptr || !parseToken(tokenText, token))
        return;
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    // Pruning expired links on every offer stops the list from filling up with closed instances.
    r.offers.erase(std::remove_if(r.offers.begin(), r.offers.end(), [](const Offer& o) { return o.link.expired(); }),
        r.offers.end());
    // A link offered again under the same token keeps its single entry and its place in the order.
    const bool known = std::any_of(
        r.offers.begin(), r.offers.end(), [&](const Offer& o) { return o.token == token && o.link.lock() == link; });
    if (!known)
        r.offers.push_back({token, link});
}

std::vector<std::shared_ptr<InstanceLink>> InstanceRegistry::find(uint64_t token)
{
    std::vector<std::shared_ptr<InstanceLink>> links;
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    for (const Offer& o : r.offers) {
        if (o.token != token)
            continue;
        if (std::shared_ptr<InstanceLink> link = o.link.lock())
            links.push_back(std::move(link));
    }
    return links;
}

void InstanceRegistry::withdraw(uint64_t token)
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.offers.erase(std::remove_if(r.offers.begin(), r.offers.end(), [&](const Offer& o) { return o.token == token; }),
        r.offers.end());
}

std::string InstanceRegistry::formatToken(uint64_t token)
{
    return std::to_string(token);
}

bool InstanceRegistry::parseToken(const char* text, uint64_t& token)
{
    // Requiring a digit first rejects blanks and signs, which strtoull would otherwise accept, for
    // example "-1".
    if (text == nullptr || *text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // errno catches values above the unsigned long long range, *end rejects trailing text, and 0
    // is never a token.
    if (errno != 0 || end == text || *end != '\0' || value == 0)
        return false;
    token = static_cast<uint64_t>(value);
    return true;
}

} // namespace mirrafex
