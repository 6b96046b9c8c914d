// One plug-in instance loaded through JUCE's own VST3 or LV2 hosting, as a host application uses
// it: prepared for a rate and block size, parameters set by name, audio rendered block by block,
// and state saved and restored as the opaque blob a host stores in its projects.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

class PluginSession {
public:
    // format: "vst3" (plugin: the .vst3 bundle path; on Windows the module inside it) or "lv2"
    // (plugin: the plug-in URI; LV2_PATH names the folder with the bundle). With a saved
    // description (savedDescription not empty) the plug-in is the one that description names,
    // resolved as a host opening a project resolves it, and plugin is where this machine has it.
    PluginSession(const std::string& format, const std::string& plugin, double sampleRate, int blockSize,
        const juce::File& savedDescription = {});

    bool loaded() const { return instance_ != nullptr; }
    juce::AudioPluginInstance& instance() { return *instance_; }
    const juce::String& error() const { return error_; }

    void printDescription();
    // The description a host keeps of the plug-in (in its plug-in list and in projects) as XML.
    bool saveDescription(const juce::File& file);
    // Sets a parameter by its name to a normalized value; false when no parameter has that name.
    bool setNormalized(const juce::String& name, float normalized);
    bool loadState(const juce::File& file);
    bool saveState(const juce::File& file);
    // Renders the input followed by latency frames of silence, so that the whole delayed signal is
    // in the output; the output is written as 32-bit float WAV.
    bool render(const juce::File& input, const juce::File& output);

    // Another instance of the same plug-in, as a host makes one for another track; prepare() sets
    // it up as the session's own instance was, processSilence() runs one block through it.
    std::unique_ptr<juce::AudioPluginInstance> createInstance(juce::String& error);
    void prepare(juce::AudioPluginInstance& instance) const;
    void processSilence(juce::AudioPluginInstance& instance) const;

private:
    // The framework's own VST3 parameters that JUCE lists among the plug-in's.
    static bool isWrapperParameter(const juce::AudioProcessorParameter& parameter);
    juce::AudioPluginFormat* findFormat(const juce::String& name);
    bool findPlugin(juce::AudioPluginFormat& format, const std::string& plugin);
    bool resolveSavedDescription(const juce::File& file);

    double sampleRate_;
    int blockSize_;
    juce::AudioPluginFormatManager formats_;
    juce::PluginDescription description_;
    std::unique_ptr<juce::AudioPluginInstance> instance_;
    juce::String error_;
};
