// One LV2 plug-in instance as the peer benchmark drives it: every port connected (controls at their
// defaults, event ports to empty sequences), stereo audio through two input and two output ports.
#pragma once

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <string>
#include <vector>

namespace mirrafex::bench {

class UridMap;

class Lv2Instance {
public:
    // Takes ownership of `instance`; error() tells why the plug-in cannot be driven as stereo.
    Lv2Instance(LilvWorld* world, const LilvPlugin* plugin, LilvInstance* instance, UridMap& urids);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    const std::string& error() const { return error_; }
    // Sets an input control port by its symbol (plain value, as LV2 ports take it).
    bool setControl(const std::string& symbol, float value);
    void connectAudio(const float* inL, const float* inR, float* outL, float* outR);
    void activate();
    // Empties the event ports, as a host does before every run; not part of the plug-in's cost.
    void beginBlock();
    void run(uint32_t frames) { lilv_instance_run(instance_, frames); }

private:
    struct ControlPort {
        std::string symbol;
        uint32_t index;
    };
    void connectPorts(LilvWorld* world, const LilvPlugin* plugin);

    LilvInstance* instance_;
    LV2_URID sequenceType_;
    LV2_URID chunkType_;
    bool active_ = false;
    std::string error_;
    std::vector<float> controls_; // one slot per port index, so the pointers never move
    std::vector<ControlPort> inputControls_;
    uint32_t audioIn_[2] = {};
    uint32_t audioOut_[2] = {};
    // Event buffers, 8-byte aligned as atoms must be.
    std::vector<std::vector<uint64_t>> eventInputs_;
    std::vector<std::vector<uint64_t>> eventOutputs_;
};

} // namespace mirrafex::bench
