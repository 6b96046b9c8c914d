/*
 * Drives one plug-in instance as a host would: the factory's first class is created as the
 * component and its second as the edit controller, both are initialized, the audio processor
 * interface is queried from the component, and the controller is given the recording handler.
 * startProcessing goes through setup, activation and then processing, and stopProcessing undoes
 * the last two in reverse. process wraps caller buffers as one stereo input bus and one stereo
 * output bus. State moves through MemoryStream in both directions, and the destructor releases
 * everything in the reverse order of the constructor.
 */
#include "tests/vst3/Vst3Plugin.hpp"

#include "tests/vst3/MemoryStream.hpp"
#include "tests/vst3/ParameterChanges.hpp"

#include <cstring>

namespace mirrafex::vst3test {

namespace {

// Returns nullptr whenever the factory reports anything but V3_OK; on success the caller holds a
// reference that must later be released with unref.
template <class Interface>
Interface** createInstance(v3_plugin_factory** factory, const v3_tuid& classId, const v3_tuid& iid)
{
    void* instance = nullptr;
    if (v3_cpp_obj(factory)->create_instance(factory, classId, iid, &instance) != V3_OK)
        return nullptr;
    return static_cast<Interface**>(instance);
}

// On failure classId is left as the caller passed it, and false is returned.
bool classIdOf(v3_plugin_factory** factory, int32_t index, v3_tuid classId)
{
    v3_class_info info {};
    if (v3_cpp_obj(factory)->get_class_info(factory, index, &info) != V3_OK)
        return false;
    std::memcpy(classId, info.class_id, sizeof(v3_tuid));
    return true;
}

} // namespace

Vst3Plugin::Vst3Plugin(v3_plugin_factory** factory)
{
    v3_tuid componentId {};
    v3_tuid controllerId {};
    // Only factory entries 0 and 1 are used, in that order; if either is missing, all three
    // pointers stay null and valid() reports false.
    if (!classIdOf(factory, 0, componentId) || !classIdOf(factory, 1, controllerId))
        return;
    component_ = createInstance<v3_component>(factory, componentId, v3_component_iid);
    controller_ = createInstance<v3_edit_controller>(factory, controllerId, v3_edit_controller_iid);
    if (component_ == nullptr || controller_ == nullptr)
        return;
    v3_cpp_obj_initialize(component_, nullptr);
    v3_cpp_obj_initialize(controller_, nullptr);
    // The reference obtained here is released in the destructor before the controller and
    // component are torn down.
    v3_cpp_obj_query_interface(component_, v3_audio_processor_iid, &processor_);
    // The handler is attached last, so any restart the controller reports from here on reaches
    // handler_.
    v3_cpp_obj(controller_)->set_component_handler(controller_, handler_.handle());
}

// Processing is stopped first while every interface is still held. The controller's handler is
// cleared before terminate, so the controller keeps no pointer into handler_, which is destroyed
// with this object.
Vst3Plugin::~Vst3Plugin()
{
    if (active_)
        stopProcessing();
    if (processor_ != nullptr)
        v3_cpp_obj_unref(processor_);
    if (controller_ != nullptr) {
        v3_cpp_obj(controller_)->set_component_handler(controller_, nullptr);
        v3_cpp_obj_terminate(controller_);
        v3_cpp_obj_unref(controller_);
    }
    if (component_ != nullptr) {
        v3_cpp_obj_terminate(component_);
        v3_cpp_obj_unref(component_);
    }
}

// A second call while active stops first, so setup_processing only runs with processing off and
// the component inactive. The setup fields are realtime mode, 32-bit samples, maxBlock and
// sampleRate, and the results of all three calls are ignored.
void Vst3Plugin::startProcessing(double sampleRate, int32_t maxBlock)
{
    if (active_)
        stopProcessing();
    v3_process_setup setup {V3_REALTIME, V3_SAMPLE_32, maxBlock, sampleRate};
    v3_cpp_obj(processor_)->setup_processing(processor_, &setup);
    v3_cpp_obj(component_)->set_active(component_, true);
    v3_cpp_obj(processor_)->set_processing(processor_, true);
    active_ = true;
}

// Reverse of the start order. Needs a valid() instance and sends both calls even when processing
// is already off.
void Vst3Plugin::stopProcessing()
{
    v3_cpp_obj(processor_)->set_processing(processor_, false);
    v3_cpp_obj(component_)->set_active(component_, false);
    active_ = false;
}

// Both buses always have exactly two channels. in and out must each hold two channel pointers with
// at least frames samples behind each one. The const_casts only fit the C struct, and a null
// ParameterChanges passes a null list.
v3_result Vst3Plugin::process(const float* const* in, float* const* out, int32_t frames, ParameterChanges* inputChanges,
    ParameterChanges* outputChanges)
{
    v3_audio_bus_buffers inputBus {};
    inputBus.num_channels = 2;
    inputBus.channel_buffers_32 = const_cast<float**>(in);
    v3_audio_bus_buffers outputBus {};
    outputBus.num_channels = 2;
    outputBus.channel_buffers_32 = const_cast<float**>(out);

    // Zero-initialized, so every field not set below stays null or zero.
    v3_process_data data {};
    data.process_mode = V3_REALTIME;
    data.symbolic_sample_size = V3_SAMPLE_32;
    data.nframes = frames;
    data.num_input_buses = 1;
    data.num_output_buses = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.input_params = inputChanges != nullptr ? inputChanges->handle() : nullptr;
    data.output_params = outputChanges != nullptr ? outputChanges->handle() : nullptr;
    return v3_cpp_obj(processor_)->process(processor_, &data);
}

// When get_state fails, the result is an empty vector, so it cannot be told apart from an empty
// state.
std::vector<uint8_t> Vst3Plugin::saveState(int32_t piece) const
{
    MemoryStream stream;
    stream.limitPieces(piece);
    if (v3_cpp_obj(component_)->get_state(component_, stream.handle()) != V3_OK)
        return {};
    return stream.bytes();
}

// Each side reads from its own stream over the chunk, so the controller starts at byte 0 however
// far the component read. The controller is called even when the component failed.
std::pair<v3_result, v3_result> Vst3Plugin::loadState(const std::vector<uint8_t>& chunk, int32_t piece) const
{
    MemoryStream forComponent(chunk);
    forComponent.limitPieces(piece);
    const v3_result componentResult = v3_cpp_obj(component_)->set_state(component_, forComponent.handle());
    MemoryStream forController(chunk);
    forController.limitPieces(piece);
    const v3_result controllerResult
        = v3_cpp_obj(controller_)->set_component_state(controller_, forController.handle());
    return {componentResult, controllerResult};
}

// Reflects what the controller holds, for example after set_component_state in loadState, not what
// the processor uses.
double Vst3Plugin::plainValue(v3_param_id id) const
{
    const double normalized = v3_cpp_obj(controller_)->get_parameter_normalised(controller_, id);
    return v3_cpp_obj(controller_)->normalised_parameter_to_plain(controller_, id, normalized);
}

} // namespace mirrafex::vst3test
