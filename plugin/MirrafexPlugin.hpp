// The framework-facing plug-in: declares ports, parameters and states, stores raw parameter
// values in the engine and forwards audio in sub-blocks of at most 256 frames.
#pragma once

#include "DistrhoPlugin.hpp"
#include "dsp/engine/MidSideEngine.hpp"
#include "dsp/meters/OutputMeters.hpp"
#include "plugin/link/InstanceLink.hpp"
#include "plugin/model/Version.hpp"

#include <memory>

START_NAMESPACE_DISTRHO

class MirrafexPlugin : public Plugin {
public:
    MirrafexPlugin();

protected:
    const char* getName() const override { return "Mirrafex"; }
    const char* getLabel() const override { return "Mirrafex"; }
    const char* getDescription() const override;
    const char* getMaker() const override { return "VORDEL92"; }
    const char* getHomePage() const override { return ""; }
    const char* getLicense() const override { return "Proprietary"; }
    uint32_t getVersion() const override
    {
        return d_version(mirrafex::kVersionMajor, mirrafex::kVersionMinor, mirrafex::kVersionPatch);
    }
    int64_t getUniqueId() const override { return d_cconst('M', 'f', '0', '1'); }

    void initAudioPort(bool input, uint32_t index, AudioPort& port) override;
    void initParameter(uint32_t index, Parameter& parameter) override;
    void initState(uint32_t index, State& state) override;

    float getParameterValue(uint32_t index) const override;
    void setParameterValue(uint32_t index, float value) override;
    // The declared states belong to the editor; the DSP keeps no copy. The one undeclared key
    // the editor sends asks for this instance's link.
    void setState(const char* key, const char* value) override;

    void activate() override;
    void run(const float** inputs, float** outputs, uint32_t frames) override;
    void sampleRateChanged(double newSampleRate) override;

private:
    void prepareEngine(double sampleRate);
    void reportLatency(int32_t latency);
    void reportLatencyIfChanged();

    mirrafex::MidSideEngine engine;
    int32_t lastReportedLatency = 0;
    std::shared_ptr<mirrafex::InstanceLink> editorLink = std::make_shared<mirrafex::InstanceLink>();
    mirrafex::OutputMeters meters {editorLink->meters};

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MirrafexPlugin)
};

END_NAMESPACE_DISTRHO
