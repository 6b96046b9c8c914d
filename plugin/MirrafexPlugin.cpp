#include "plugin/MirrafexPlugin.hpp"

#include "dsp/common/ScopedFlushDenormals.hpp"
#include "dsp/engine/SubBlocks.hpp"
#include "plugin/link/InstanceRegistry.hpp"
#include "plugin/model/ParameterModel.hpp"
#include "plugin/model/StateSpecs.hpp"

#include <cstring>

START_NAMESPACE_DISTRHO

MirrafexPlugin::MirrafexPlugin()
    : Plugin(mirrafex::kNumParams, 0, mirrafex::kNumStates)
{
    // The engine's buffers wait for activate: the VST3 wrapper also makes an instance for its
    // controller and one when the module loads, and neither of them ever processes audio.
    reportLatency(mirrafex::MidSideEngine::latencyFor(getSampleRate()));
}

const char* MirrafexPlugin::getDescription() const
{
    return "Mid/Side-Effekt: fuer Mitte, linke und rechte Seite je ein eigener Effekt.";
}

void MirrafexPlugin::initAudioPort(bool input, uint32_t index, AudioPort& port)
{
    // One stereo group per direction is what makes each direction a single stereo bus.
    port.groupId = kPortGroupStereo;
    Plugin::initAudioPort(input, index, port);
}

void MirrafexPlugin::initParameter(uint32_t index, Parameter& parameter)
{
    if (index >= mirrafex::kNumParams)
        return;
    const mirrafex::ParameterInfo& info = mirrafex::parameterInfo(static_cast<int>(index));
    parameter.hints = info.hints;
    parameter.name = info.name.c_str();
    parameter.shortName = info.shortName.c_str();
    parameter.symbol = info.symbol.c_str();
    parameter.unit = info.unit.c_str();
    parameter.ranges.def = info.def;
    parameter.ranges.min = info.min;
    parameter.ranges.max = info.max;
    if (!info.enumLabels.empty()) {
        const size_t count = info.enumLabels.size();
        parameter.enumValues.count = static_cast<uint8_t>(count);
        parameter.enumValues.restrictedMode = true;
        auto* values = new ParameterEnumerationValue[count];
        for (size_t i = 0; i < count; ++i) {
            values[i].value = static_cast<float>(i);
            values[i].label = info.enumLabels[i];
        }
        parameter.enumValues.values = values;
    }
}

void MirrafexPlugin::initState(uint32_t index, State& state)
{
    if (index >= static_cast<uint32_t>(mirrafex::kNumStates))
        return;
    const mirrafex::StateSpec& spec = mirrafex::kStateSpecs[index];
    state.key = spec.key;
    state.defaultValue = spec.defaultValue;
    state.label = spec.label;
    state.hints = kStateIsOnlyForUI;
}

float MirrafexPlugin::getParameterValue(uint32_t index) const
{
    return index < mirrafex::kNumParams ? mirrafex::readParam(engine.params[index]) : 0.0f;
}

void MirrafexPlugin::setParameterValue(uint32_t index, float value)
{
    // Stored raw: every reader of the value interprets (clamps, thresholds) it itself.
    if (index < mirrafex::kNumParams)
        mirrafex::writeParam(engine.params[index], value);
}

void MirrafexPlugin::setState(const char* key, const char* value)
{
    if (key != nullptr && std::strcmp(key, mirrafex::kEditorLinkKey) == 0)
        mirrafex::InstanceRegistry::offer(value, editorLink);
}

void MirrafexPlugin::activate()
{
    prepareEngine(getSampleRate());
}

// The framework changes the rate of an active instance only between a deactivate and an activate,
// and the activate prepares the engine at the new rate; an inactive instance (the VST3 controller's
// among them) only reports what its latency will be.
void MirrafexPlugin::sampleRateChanged(double newSampleRate)
{
    reportLatency(mirrafex::MidSideEngine::latencyFor(newSampleRate));
}

void MirrafexPlugin::prepareEngine(double sampleRate)
{
    engine.prepare(sampleRate);
    meters.prepare(sampleRate);
    if (!engine.running())
        d_stderr2("Mirrafex: the sample rate %g Hz is outside the supported range %g to %g Hz; the audio passes "
                  "through unprocessed",
            sampleRate, mirrafex::MidSideEngine::kMinSampleRate, mirrafex::MidSideEngine::kMaxSampleRate);
    reportLatency(engine.latencySamples);
}

void MirrafexPlugin::reportLatency(int32_t latency)
{
    lastReportedLatency = latency;
    setLatency(static_cast<uint32_t>(latency));
}

void MirrafexPlugin::reportLatencyIfChanged()
{
    if (engine.latencySamples != lastReportedLatency)
        reportLatency(engine.latencySamples);
}

void MirrafexPlugin::run(const float** inputs, float** outputs, uint32_t frames)
{
    // The engine flushes denormals inside its own calls; the meters run in the same mode.
    const mirrafex::ScopedFlushDenormals flushDenormals;
    mirrafex::forEachSubBlock(frames, [&](uint32_t offset, uint32_t count) {
        engine.process(
            inputs[0] + offset, inputs[1] + offset, outputs[0] + offset, outputs[1] + offset, static_cast<int>(count));
        const float* strips[mirrafex::kNumChannels]
            = {engine.stripOutput(0), engine.stripOutput(1), engine.stripOutput(2)};
        meters.process(strips, outputs[0] + offset, outputs[1] + offset, static_cast<int>(count));
    });
    reportLatencyIfChanged();
}

Plugin* createPlugin()
{
    return new MirrafexPlugin();
}

END_NAMESPACE_DISTRHO
