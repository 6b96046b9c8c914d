// A small LV2 host for side-by-side benchmarks: it finds the installed plug-ins and those of a
// bundle of this build (which win over installed copies), and instantiates them with the
// features that framework-built plug-ins require: URID map, options and a worker. Nothing in
// a benchmark run sends state, so no plug-in has work to schedule; the worker refuses it.
#pragma once

#include "bench/peer/Lv2Instance.hpp"
#include "bench/peer/UridMap.hpp"

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/worker/worker.h>

#include <memory>
#include <string>
#include <vector>

namespace mirrafex::bench {

class Lv2Host {
public:
    Lv2Host(double sampleRate, int32_t maxBlock, const std::string& ownBundle);
    ~Lv2Host();
    Lv2Host(const Lv2Host&) = delete;
    Lv2Host& operator=(const Lv2Host&) = delete;

    // nullptr, with the reason in `error`, when the plug-in is missing or cannot be driven.
    std::unique_ptr<Lv2Instance> instantiate(const std::string& uri, std::string& error);
    // Whether any plug-in asked the worker for work (the benchmark never expects it to).
    bool workRequested() const { return workRequested_; }

private:
    static const LilvPlugin* find(LilvWorld* world, const std::string& uri);

    // The bundle of this build has a world of its own, so that an installed copy cannot shadow it.
    LilvWorld* installed_;
    LilvWorld* own_;
    UridMap urids_;
    double sampleRate_;
    float sampleRateOption_;
    int32_t minBlock_ = 1;
    int32_t maxBlock_;
    bool workRequested_ = false;
    std::vector<LV2_Options_Option> options_;
    LV2_Worker_Schedule worker_ {};
    std::vector<LV2_Feature> features_;
    std::vector<const LV2_Feature*> featureList_;
};

} // namespace mirrafex::bench
