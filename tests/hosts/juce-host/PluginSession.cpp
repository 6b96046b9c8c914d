/*
 * Hosts one VST3 or LV2 plug-in through JUCE. The constructor chooses the format, finds the
 * plug-in, optionally checks a saved description against it, then creates and prepares instance_.
 * On any failure it sets error_ and leaves instance_ null. printDescription, setNormalized,
 * loadState, saveState and render all dereference instance_, so they may only be called after the
 * session has loaded. createInstance, prepare and processSilence also work on extra instances the
 * caller owns. render feeds the input in blocks and keeps feeding silence until the latency is
 * covered.
 */
#include "tests/hosts/juce-host/PluginSession.hpp"

#include <algorithm>
#include <cstdio>

PluginSession::PluginSession(const std::string& format, const std::string& plugin, double sampleRate, int blockSize,
    const juce::File& savedDescription)
    : sampleRate_(sampleRate)
    , blockSize_(blockSize)
{
    formats_.addDefaultFormats();
    // Every format name other than "lv2" selects VST3.
    const juce::String wanted = format == "lv2" ? "LV2" : "VST3";
    juce::AudioPluginFormat* pluginFormat = findFormat(wanted);
    if (pluginFormat == nullptr) {
        error_ = "this JUCE has no " + wanted + " hosting";
        return;
    }
    if (!findPlugin(*pluginFormat, plugin))
        return;
    // A default-constructed File means no saved description was given.
    if (savedDescription != juce::File() && !resolveSavedDescription(savedDescription))
        return;
    // On failure JUCE writes its reason into error_, and instance_ stays null.
    instance_ = createInstance(error_);
    if (instance_ != nullptr)
        prepare(*instance_);
}

std::unique_ptr<juce::AudioPluginInstance> PluginSession::createInstance(juce::String& error)
{
    // Always builds from description_, which is the installed plug-in's description; a saved
    // description is only checked against it, never put in its place.
    return formats_.createPluginInstance(description_, sampleRate_, blockSize_, error);
}

void PluginSession::prepare(juce::AudioPluginInstance& instance) const
{
    // The plug-in's own stereo layout; then prepare, and only then touch parameters.
    instance.enableAllBuses();
    // Two input and two output channels, at the session's rate and block size.
    instance.setPlayConfigDetails(2, 2, sampleRate_, blockSize_);
    instance.prepareToPlay(sampleRate_, blockSize_);
}

void PluginSession::processSilence(juce::AudioPluginInstance& instance) const
{
    // Cleared so the plug-in processes one full block of zeros.
    juce::AudioBuffer<float> silence(2, blockSize_);
    silence.clear();
    juce::MidiBuffer midi;
    instance.processBlock(silence, midi);
}

juce::AudioPluginFormat* PluginSession::findFormat(const juce::String& name)
{
    for (auto* candidate : formats_.getFormats()) {
        if (candidate->getName() != name)
            continue;
        // JUCE's LV2 hosting looks only in the standard folders; add those named by LV2_PATH.
        if (name == "LV2") {
            // LV2_PATH separates folders with ':', while FileSearchPath separates them with ';'.
            // For example, "/a:/b" becomes "/a;/b".
            const juce::String lv2Path = juce::SystemStats::getEnvironmentVariable("LV2_PATH", {});
            if (lv2Path.isNotEmpty())
                candidate->searchPathsForPlugins(juce::FileSearchPath(lv2Path.replaceCharacter(':', ';')), true);
        }
        return candidate;
    }
    return nullptr;
}

bool PluginSession::findPlugin(juce::AudioPluginFormat& format, const std::string& plugin)
{
    juce::OwnedArray<juce::PluginDescription> found;
    // For VST3, plugin is a bundle path; for LV2 it is a URI. If several types are found, only the
    // first is used.
    format.findAllTypesForFile(found, plugin);
    if (found.isEmpty()) {
        error_ = "no " + format.getName() + " plug-in found at " + juce::String(plugin);
        return false;
    }
    description_ = *found[0];
    return true;
}

// A project saved on another machine names the plug-in by a description whose file is not on this
// one, so the description is matched to the installed plug-in (the one just found) by JUCE's unique
// id, which JUCE derives from the VST3 class identifier so as to be the same on every platform.
bool PluginSession::resolveSavedDescription(const juce::File& file)
{
    const std::unique_ptr<juce::XmlElement> xml = juce::XmlDocument::parse(file);
    juce::PluginDescription saved;
    if (xml == nullptr || !saved.loadFromXml(*xml)) {
        error_ = "cannot read a plug-in description from " + file.getFullPathName();
        return false;
    }
    // Both the format name and the unique id must match. A match leaves description_ untouched.
    if (saved.pluginFormatName != description_.pluginFormatName || saved.uniqueId != description_.uniqueId) {
        error_ = "the saved description (" + saved.pluginFormatName + ", unique id "
            + juce::String::toHexString(saved.uniqueId) + ") names no plug-in found here ("
            + description_.pluginFormatName + ", unique id " + juce::String::toHexString(description_.uniqueId) + ")";
        return false;
    }
    return true;
}

bool PluginSession::isWrapperParameter(const juce::AudioProcessorParameter& parameter)
{
    const juce::String name = parameter.getName(128);
    // These three names are left out of both the listing and setNormalized, so tests see only the
    // plug-in's own parameters.
    return name == "Buffer Size" || name == "Sample Rate" || name == "Latency";
}

void PluginSession::printDescription()
{
    // An LV2 plug-in reports its latency through an output port, which it sets when it runs.
    processSilence(*instance_);

    std::printf("name: %s\n", instance_->getName().toRawUTF8());
    std::printf("unique id: %08x\n", static_cast<unsigned>(description_.uniqueId));
    std::printf("deprecated unique id: %08x\n", static_cast<unsigned>(description_.deprecatedUid));
    std::printf("identifier: %s\n", description_.createIdentifierString().toRawUTF8());
    for (bool isInput : {true, false}) {
        const int buses = instance_->getBusCount(isInput);
        std::printf("%s buses: %d\n", isInput ? "input" : "output", buses);
        for (int i = 0; i < buses; ++i) {
            const auto* bus = instance_->getBus(isInput, i);
            std::printf("%s bus %d: %s, %d channels, %s\n", isInput ? "input" : "output", i, bus->getName().toRawUTF8(),
                bus->getNumberOfChannels(), bus->getCurrentLayout().getDescription().toRawUTF8());
        }
    }
    std::printf("latency: %d\n", instance_->getLatencySamples());
    // Counts only listed parameters, so the printed indices have no gaps and the final total
    // excludes wrapper parameters.
    int shown = 0;
    for (auto* parameter : instance_->getParameters()) {
        if (isWrapperParameter(*parameter))
            continue;
        std::printf("parameter %d: %s = %s\n", shown++, parameter->getName(128).toRawUTF8(),
            parameter->getCurrentValueAsText().toRawUTF8());
    }
    std::printf("parameters: %d\n", shown);
}

bool PluginSession::saveDescription(const juce::File& file)
{
    return description_.createXml()->writeTo(file);
}

bool PluginSession::setNormalized(const juce::String& name, float normalized)
{
    // The first non-wrapper parameter whose name matches is set; the value is the normalized 0..1
    // value, not the plain one.
    for (auto* parameter : instance_->getParameters()) {
        if (parameter->getName(128) == name && !isWrapperParameter(*parameter)) {
            parameter->setValueNotifyingHost(normalized);
            return true;
        }
    }
    return false;
}

bool PluginSession::loadState(const juce::File& file)
{
    juce::MemoryBlock state;
    // Only a failure to read the file returns false; whether the plug-in accepts the data is not
    // checked.
    if (!file.loadFileAsData(state))
        return false;
    instance_->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    return true;
}

bool PluginSession::saveState(const juce::File& file)
{
    juce::MemoryBlock state;
    instance_->getStateInformation(state);
    return file.replaceWithData(state.getData(), state.getSize());
}

bool PluginSession::render(const juce::File& input, const juce::File& output)
{
    juce::AudioFormatManager audioFormats;
    audioFormats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(audioFormats.createReaderFor(input));
    if (reader == nullptr)
        return false;
    const auto inputFrames = static_cast<int>(reader->lengthInSamples);
    juce::AudioBuffer<float> source(2, inputFrames);
    const bool useRightChannel = reader->numChannels > 1;
    // A mono file fills the left channel only; the next lines copy it to the right.
    reader->read(&source, 0, inputFrames, 0, true, useRightChannel);
    if (!useRightChannel)
        source.copyFrom(1, 0, source, 0, 0, inputFrames);

    // The latency is read as the render goes: an LV2 plug-in reports it only once it runs.
    juce::AudioBuffer<float> result(2, inputFrames);
    juce::AudioBuffer<float> block(2, blockSize_);
    juce::MidiBuffer midi;
    // Starts at the input length and grows once the plug-in reports its latency. For example, with
    // 66150 input frames, a latency of 5292 and blocks of 512, the loop runs until frame 71442,
    // and its last block starts at 71168 and holds 274 frames.
    int totalFrames = inputFrames;
    for (int start = 0; start < totalFrames; start += blockSize_) {
        const int frames = std::min(blockSize_, totalFrames - start);
        // Copies only the input frames this block still covers. In the example above, the block at
        // 66048 takes 102 input frames and is silent after them; later blocks get 0 input frames
        // and are entirely silent.
        const int fromInput = std::clamp(inputFrames - start, 0, frames);
        block.setSize(2, frames, false, false, true);
        block.clear();
        for (int channel = 0; channel < 2 && fromInput > 0; ++channel)
            block.copyFrom(channel, 0, source, channel, start, fromInput);
        instance_->processBlock(block, midi);
        // std::max keeps the length from shrinking if a later block reports a smaller latency.
        totalFrames = std::max(totalFrames, inputFrames + instance_->getLatencySamples());
        // Keeps the existing contents while result grows to cover this block.
        result.setSize(2, std::max(result.getNumSamples(), start + frames), true, false, true);
        for (int channel = 0; channel < 2; ++channel)
            result.copyFrom(channel, start, block, channel, 0, frames);
    }

    // Deleting first matters because JUCE's createOutputStream on an existing file writes after
    // its old contents.
    output.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream(output.createOutputStream().release());
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), sampleRate_, 2, 32, {}, 0));
    if (writer == nullptr)
        return false;
    // The stream is released only once a writer exists; if creating the writer fails, unique_ptr
    // still deletes the stream.
    stream.release(); // the writer owns the stream now
    // Writes the input frames followed by latency frames, which is the length the host tests
    // expect.
    return writer->writeFromAudioSampleBuffer(result, 0, totalFrames);
}
