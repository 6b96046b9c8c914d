// One plug-in instance as a host drives it: the processor component and the edit controller
// created from the factory and initialized, the audio processor interface of the component, and a
// component handler on the controller that records restart requests.
#pragma once

#include "tests/vst3/RecordingComponentHandler.hpp"
#include "travesty/audio_processor.h"
#include "travesty/component.h"
#include "travesty/edit_controller.h"
#include "travesty/factory.h"

#include <cstdint>
#include <vector>

namespace mirrafex::vst3test {

class ParameterChanges;

class Vst3Plugin {
public:
    explicit Vst3Plugin(v3_plugin_factory** factory);
    ~Vst3Plugin();
    Vst3Plugin(const Vst3Plugin&) = delete;
    Vst3Plugin& operator=(const Vst3Plugin&) = delete;

    bool valid() const { return component_ != nullptr && processor_ != nullptr && controller_ != nullptr; }
    v3_component** component() const { return component_; }
    v3_audio_processor** processor() const { return processor_; }
    v3_edit_controller** controller() const { return controller_; }
    const RecordingComponentHandler& handler() const { return handler_; }

    // Sets the rate up (processing switched off around it, as hosts do) and switches processing on.
    void startProcessing(double sampleRate, int32_t maxBlock);
    void stopProcessing();
    // Runs one stereo block; the processor's own parameter announcements land in outputChanges.
    v3_result process(const float* const* in, float* const* out, int32_t frames, ParameterChanges* inputChanges,
        ParameterChanges* outputChanges);

    // The component's state chunk as a host saves it (writes limited to pieces when piece > 0).
    std::vector<uint8_t> saveState(int32_t piece = 0) const;
    // Hands a chunk to the component and then, as hosts do, to the controller. Returns both results.
    std::pair<v3_result, v3_result> loadState(const std::vector<uint8_t>& chunk, int32_t piece = 0) const;
    // The controller's plain value of a host parameter id.
    double plainValue(v3_param_id id) const;

private:
    v3_component** component_ = nullptr;
    v3_audio_processor** processor_ = nullptr;
    v3_edit_controller** controller_ = nullptr;
    RecordingComponentHandler handler_;
    bool active_ = false;
};

} // namespace mirrafex::vst3test
