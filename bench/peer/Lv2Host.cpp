/*
 * Hosts LV2 plug-ins through lilv, using two worlds: one holds every installed plug-in and one
 * holds only the given bundle. The constructor builds the options (sample rate and block lengths)
 * and the feature list once, and instantiate() hands the same list to each plug-in. The options
 * and features point at this host's own members, so the host has to stay where it is while
 * instances use them.
 */
#include "bench/peer/Lv2Host.hpp"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

namespace mirrafex::bench {

Lv2Host::Lv2Host(double sampleRate, int32_t maxBlock, const std::string& ownBundle)
    : installed_(lilv_world_new())
    , own_(lilv_world_new())
    , sampleRate_(sampleRate)
    , sampleRateOption_(static_cast<float>(sampleRate))
    , maxBlock_(maxBlock)
{
    lilv_world_load_all(installed_);
    if (!ownBundle.empty()) {
        // Makes sure the bundle path ends in '/' before it is turned into a directory URI.
        const std::string path = ownBundle.back() == '/' ? ownBundle : ownBundle + "/";
        // The own world loads the specifications and this one bundle, not everything that is
        // installed.
        lilv_world_load_specifications(own_);
        LilvNode* bundle = lilv_new_file_uri(own_, nullptr, path.c_str());
        lilv_world_load_bundle(own_, bundle);
        lilv_node_free(bundle);
    }

    const LV2_URID intType = urids_.map(LV2_ATOM__Int);
    const auto option = [&](const char* key, uint32_t size, LV2_URID type, const void* value) {
        options_.push_back({LV2_OPTIONS_INSTANCE, 0, urids_.map(key), size, type, value});
    };
    option(LV2_PARAMETERS__sampleRate, sizeof(float), urids_.map(LV2_ATOM__Float), &sampleRateOption_);
    option(LV2_BUF_SIZE__minBlockLength, sizeof(int32_t), intType, &minBlock_);
    option(LV2_BUF_SIZE__maxBlockLength, sizeof(int32_t), intType, &maxBlock_);
    // The nominal block length is reported equal to the maximum.
    option(LV2_BUF_SIZE__nominalBlockLength, sizeof(int32_t), intType, &maxBlock_);
    // An entry with a zero key ends the options array.
    options_.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});

    worker_.handle = this;
    // Work is never queued: a request only sets workRequested_ and is answered with "no space".
    worker_.schedule_work = [](LV2_Worker_Schedule_Handle handle, uint32_t, const void*) {
        static_cast<Lv2Host*>(handle)->workRequested_ = true;
        return LV2_WORKER_ERR_NO_SPACE;
    };

    features_ = {
        {LV2_URID__map, urids_.mapFeature()},
        {LV2_URID__unmap, urids_.unmapFeature()},
        {LV2_OPTIONS__options, options_.data()},
        {LV2_BUF_SIZE__boundedBlockLength, nullptr},
        {LV2_WORKER__schedule, &worker_},
    };
    // Pointers into features_, followed by the null entry that ends the list lilv expects.
    for (const LV2_Feature& feature : features_)
        featureList_.push_back(&feature);
    featureList_.push_back(nullptr);
}

Lv2Host::~Lv2Host()
{
    lilv_world_free(own_);
    lilv_world_free(installed_);
}

const LilvPlugin* Lv2Host::find(LilvWorld* world, const std::string& uri)
{
    LilvNode* node = lilv_new_uri(world, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node);
    lilv_node_free(node);
    return plugin;
}

std::unique_ptr<Lv2Instance> Lv2Host::instantiate(const std::string& uri, std::string& error)
{
    LilvWorld* world = own_;
    // The own bundle is searched first, so its plug-in is used even when an installed one has the
    // same URI.
    const LilvPlugin* plugin = find(own_, uri);
    if (plugin == nullptr) {
        world = installed_;
        plugin = find(installed_, uri);
    }
    if (plugin == nullptr) {
        error = uri + " is not installed";
        return nullptr;
    }
    LilvInstance* instance = lilv_plugin_instantiate(plugin, sampleRate_, featureList_.data());
    if (instance == nullptr) {
        error = uri + " did not instantiate";
        return nullptr;
    }
    auto wrapped = std::make_unique<Lv2Instance>(world, plugin, instance, urids_);
    // A wrapper that reports an error is discarded, and its message is prefixed with the URI.
    if (!wrapped->error().empty()) {
        error = uri + ": " + wrapped->error();
        return nullptr;
    }
    return wrapped;
}

} // namespace mirrafex::bench
