// What the peer benchmark compares: Mirrafex's LV2 build in one configuration against a peer's
// LV2 plug-in at comparable settings (or alone, where no peer does the same job).
#pragma once

#include <string>
#include <vector>

namespace mirrafex::bench {

struct ControlSetting {
    std::string symbol;
    float value;
};

struct PeerComparison {
    std::string name; // Mirrafex's configuration
    std::vector<ControlSetting> mirrafex;
    std::string peerName; // empty: no peer
    std::string peerUri;
    std::vector<ControlSetting> peer;
};

const std::vector<PeerComparison>& peerComparisons();

} // namespace mirrafex::bench
