// The URID map and unmap features a host hands to LV2 plug-ins: every URI gets a small number,
// the same one every time it is asked for.
#pragma once

#include <lv2/urid/urid.h>

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace mirrafex::bench {

class UridMap {
public:
    UridMap();
    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;

    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;

    LV2_URID_Map* mapFeature() { return &map_; }
    LV2_URID_Unmap* unmapFeature() { return &unmap_; }

private:
    // Plug-ins may map from any thread; ids start at 1 (0 means "no URID").
    mutable std::mutex mutex_;
    std::deque<std::string> uris_; // a deque keeps every c_str() valid as it grows
    std::unordered_map<std::string, LV2_URID> ids_;
    LV2_URID_Map map_ {};
    LV2_URID_Unmap unmap_ {};
};

} // namespace mirrafex::bench
