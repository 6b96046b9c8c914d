// How an editor finds its plug-in instance without anything a host could see. The editor sends
// a state under a key the plug-in does not declare, with a random token as its value; every
// format wrapper of the framework passes the editor's state values to the plug-in object and
// stores or saves only declared keys. The plug-in object offers its link here under that token
// and the editor looks it up. That works only when both are in the same module of one process,
// the only case in which they share this registry; otherwise the editor finds nothing and
// works without the instance.
#pragma once

#include "plugin/link/InstanceLink.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirrafex {

inline constexpr const char* kEditorLinkKey = "mirrafex_editor_link";

class InstanceRegistry {
public:
    // `tokenText` as the editor sent it; text that is no token is ignored. Not for the audio thread.
    static void offer(const char* tokenText, const std::shared_ptr<InstanceLink>& link);
    // The live links offered under the token, in the order of their first offer.
    static std::vector<std::shared_ptr<InstanceLink>> find(uint64_t token);
    // The editor's token is no longer needed.
    static void withdraw(uint64_t token);

    static std::string formatToken(uint64_t token);
    static bool parseToken(const char* text, uint64_t& token);
};

} // namespace mirrafex
