/*
 * Wraps one LV2 plug-in instance so that every port is wired to a host-owned buffer and the
 * plug-in can be run as stereo. The constructor maps the Sequence and Chunk URIDs, then sorts each
 * port through lilv into audio, control, atom or optional. Any other kind of port, or anything but
 * exactly two audio inputs and two outputs, leaves a message in `error_` rather than throwing.
 * Control writes from `setControl` land in the buffers the plug-in already reads. `connectAudio`
 * wires the audio ports, and `beginBlock` must come before every `run`.
 */
#include "bench/peer/Lv2Instance.hpp"

#include "bench/peer/UridMap.hpp"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>

#include <cmath>

namespace mirrafex::bench {
namespace {

constexpr size_t kEventBufferWords = 8192; // 64 KiB per event port

// Nodes of the port classes, freed with the scope.
class PortClasses {
public:
    explicit PortClasses(LilvWorld* world)
        : input(lilv_new_uri(world, LV2_CORE__InputPort))
        , output(lilv_new_uri(world, LV2_CORE__OutputPort))
        , audio(lilv_new_uri(world, LV2_CORE__AudioPort))
        , control(lilv_new_uri(world, LV2_CORE__ControlPort))
        , atom(lilv_new_uri(world, LV2_ATOM__AtomPort))
        , optional(lilv_new_uri(world, LV2_CORE__connectionOptional))
    {
    }
    ~PortClasses()
    {
        for (LilvNode* node : {input, output, audio, control, atom, optional})
            lilv_node_free(node);
    }
    PortClasses(const PortClasses&) = delete;
    PortClasses& operator=(const PortClasses&) = delete;

    LilvNode* input;
    LilvNode* output;
    LilvNode* audio;
    LilvNode* control;
    LilvNode* atom;
    LilvNode* optional;
};

} // namespace

Lv2Instance::Lv2Instance(LilvWorld* world, const LilvPlugin* plugin, LilvInstance* instance, UridMap& urids)
    : instance_(instance)
    , sequenceType_(urids.map(LV2_ATOM__Sequence))
    , chunkType_(urids.map(LV2_ATOM__Chunk))
{
    connectPorts(world, plugin);
}

Lv2Instance::~Lv2Instance()
{
    if (active_)
        lilv_instance_deactivate(instance_);
    lilv_instance_free(instance_);
}

void Lv2Instance::connectPorts(LilvWorld* world, const LilvPlugin* plugin)
{
    const PortClasses is(world);
    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    controls_.assign(count, 0.0f);
    // Prefilled with NaN so that a port with no declared default can be recognised below and set
    // to 0.
    std::vector<float> defaults(count, NAN);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    int audioInputs = 0;
    int audioOutputs = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        const bool input = lilv_port_is_a(plugin, port, is.input);
        if (lilv_port_is_a(plugin, port, is.audio)) {
            // Only the first two ports of each direction are recorded, but the count keeps
            // growing. This lets the check after the loop reject a plug-in with, say, 1 input and
            // 1 output, or 3 inputs.
            int& seen = input ? audioInputs : audioOutputs;
            if (seen < 2)
                (input ? audioIn_ : audioOut_)[seen] = i;
            ++seen;
        } else if (lilv_port_is_a(plugin, port, is.control)) {
            controls_[i] = std::isnan(defaults[i]) ? 0.0f : defaults[i];
            lilv_instance_connect_port(instance_, i, &controls_[i]);
            if (input)
                inputControls_.push_back({lilv_node_as_string(lilv_port_get_symbol(plugin, port)), i});
        } else if (lilv_port_is_a(plugin, port, is.atom)) {
            auto& buffers = input ? eventInputs_ : eventOutputs_;
            // Later `emplace_back` calls may move the inner vectors, but their heap storage stays
            // put, so the pointer handed to the plug-in stays valid.
            buffers.emplace_back(kEventBufferWords, 0);
            lilv_instance_connect_port(instance_, i, buffers.back().data());
        } else if (lilv_port_has_property(plugin, port, is.optional)) {
            lilv_instance_connect_port(instance_, i, nullptr);
        } else {
            error_ = "port " + std::to_string(i) + " is of a kind this host does not drive";
            // Ports after this one are left unconnected; `error_` is the only sign of it.
            return;
        }
    }
    if (audioInputs != 2 || audioOutputs != 2)
        error_ = "not a stereo plug-in (" + std::to_string(audioInputs) + " audio inputs, "
            + std::to_string(audioOutputs) + " audio outputs)";
}

bool Lv2Instance::setControl(const std::string& symbol, float value)
{
    // This is a linear search over input controls only. Output or unknown symbols return false,
    // and with duplicate symbols the first one wins.
    for (const ControlPort& port : inputControls_) {
        if (port.symbol == symbol) {
            controls_[port.index] = value;
            return true;
        }
    }
    return false;
}

void Lv2Instance::connectAudio(const float* inL, const float* inR, float* outL, float* outR)
{
    // LV2's `connect_port` takes a non-const pointer, hence the cast.
    lilv_instance_connect_port(instance_, audioIn_[0], const_cast<float*>(inL));
    lilv_instance_connect_port(instance_, audioIn_[1], const_cast<float*>(inR));
    lilv_instance_connect_port(instance_, audioOut_[0], outL);
    lilv_instance_connect_port(instance_, audioOut_[1], outR);
}

void Lv2Instance::activate()
{
    // A repeated call does not activate the plug-in again, and the destructor deactivates only
    // once this has run.
    if (!active_)
        lilv_instance_activate(instance_);
    active_ = true;
}

void Lv2Instance::beginBlock()
{
    for (auto& buffer : eventInputs_) {
        auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
        // The size covers just the body header (`unit`, `pad`), so the plug-in sees an empty
        // sequence. A `unit` of 0 means events are timed in frames.
        seq->atom.size = sizeof(LV2_Atom_Sequence_Body);
        seq->atom.type = sequenceType_;
        seq->body.unit = 0;
        seq->body.pad = 0;
    }
    // An output port's atom tells the plug-in how much room it has.
    for (auto& buffer : eventOutputs_) {
        auto* atom = reinterpret_cast<LV2_Atom*>(buffer.data());
        // The plug-in overwrites this atom with its output, so it is reset every block. For
        // example, 8192 × 8 − 8 gives 65528 bytes of room.
        atom->size = static_cast<uint32_t>(buffer.size() * sizeof(uint64_t) - sizeof(LV2_Atom));
        atom->type = chunkType_;
    }
}

} // namespace mirrafex::bench
