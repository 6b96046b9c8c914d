// Drives the engine over a whole signal the way a host drives the plug-in: host blocks of the
// chosen size, each cut into sub-blocks of at most 256 frames, automation applied at host block
// starts, parameter values stored raw. No file I/O.
#pragma once

#include "tools/RenderSettings.hpp"
#include "tools/StereoBuffer.hpp"

#include "dsp/engine/MidSideEngine.hpp"
#include "dsp/engine/SubBlocks.hpp"
#include "plugin/model/ParamSpecs.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mirrafex {

// Templated on the engine so tests can watch the calls a host would make; the program uses
// OfflineRenderer (MidSideEngine) below.
template <class Engine> class BasicOfflineRenderer {
public:
    // Called after every host block with the frames rendered so far and the total.
    using Progress = std::function<void(int64_t done, int64_t total)>;

    // Sets the parameters, prepares the engine (which fixes the latency) and seeds it.
    explicit BasicOfflineRenderer(RenderSettings settings);

    int latency() const { return engine_->latencySamples; }
    int64_t tailFrames() const { return std::llround(settings_.tailSeconds * settings_.sampleRate); }
    const Engine& engine() const { return *engine_; }

    // Input length + tail frames of output. Call once: the engine's state carries over.
    StereoBuffer render(const StereoBuffer& input, const Progress& progress = {});
    // Automation timed at or after the last host block start never arrives; worth a warning.
    size_t unappliedAutomation() const { return settings_.automation.size() - appliedAutomation_; }

private:
    // First frame at or after `seconds`; the tolerance keeps 0.017 s at 48 kHz on frame 816, which the
    // binary product overshoots.
    double firstFrameAt(double seconds) const { return std::ceil(seconds * settings_.sampleRate - 1e-6); }
    void applyDueAutomation(int64_t blockStart);
    static void copyInputBlock(const StereoBuffer& input, int64_t start, int frames, StereoBuffer& block);
    void processHostBlock(const float* inL, const float* inR, float* outL, float* outR, int frames);

    RenderSettings settings_;
    // Held on the heap: the engine carries several kilobytes of fixed work buffers.
    std::unique_ptr<Engine> engine_;
    size_t appliedAutomation_ = 0;
};

template <class Engine>
BasicOfflineRenderer<Engine>::BasicOfflineRenderer(RenderSettings settings)
    : settings_(std::move(settings))
    , engine_(std::make_unique<Engine>())
{
    // Set before prepare so the strips start steady on their effects instead of fading in.
    for (const ParameterChange& change : settings_.parameters)
        engine_->params[change.index] = change.value;
    engine_->prepare(settings_.sampleRate);
    if (settings_.seed)
        engine_->seedPitch(*settings_.seed);
    // Equal times keep their command-line order, so the later change wins.
    std::stable_sort(settings_.automation.begin(), settings_.automation.end(),
        [](const AutomationEvent& a, const AutomationEvent& b) { return a.seconds < b.seconds; });
}

template <class Engine>
StereoBuffer BasicOfflineRenderer<Engine>::render(const StereoBuffer& input, const Progress& progress)
{
    const int64_t inputFrames = static_cast<int64_t>(input.frames());
    const int64_t outputFrames = inputFrames + tailFrames();
    const int64_t skipped = settings_.compensate ? latency() : 0;
    const int64_t totalFrames = outputFrames + skipped;
    const int blockSize = settings_.blockSize;

    StereoBuffer output(static_cast<size_t>(outputFrames));
    StereoBuffer blockIn(static_cast<size_t>(blockSize));
    StereoBuffer blockOut(static_cast<size_t>(blockSize));
    for (int64_t start = 0; start < totalFrames; start += blockSize) {
        const int frames = static_cast<int>(std::min<int64_t>(blockSize, totalFrames - start));
        applyDueAutomation(start);

        copyInputBlock(input, start, frames, blockIn);
        processHostBlock(
            blockIn.left.data(), blockIn.right.data(), blockOut.left.data(), blockOut.right.data(), frames);

        // Compensation drops the first `skipped` frames of what the host would hear.
        const int64_t firstKept = std::max<int64_t>(start, skipped);
        const int64_t keptEnd = start + frames;
        for (int64_t frame = firstKept; frame < keptEnd; ++frame) {
            output.left[static_cast<size_t>(frame - skipped)] = blockOut.left[static_cast<size_t>(frame - start)];
            output.right[static_cast<size_t>(frame - skipped)] = blockOut.right[static_cast<size_t>(frame - start)];
        }
        if (progress)
            progress(start + frames, totalFrames);
    }
    return output;
}

template <class Engine> void BasicOfflineRenderer<Engine>::applyDueAutomation(int64_t blockStart)
{
    const std::vector<AutomationEvent>& events = settings_.automation;
    size_t& next = appliedAutomation_;
    for (; next < events.size() && firstFrameAt(events[next].seconds) <= static_cast<double>(blockStart); ++next)
        engine_->params[events[next].change.index] = events[next].change.value;
}

template <class Engine>
void BasicOfflineRenderer<Engine>::copyInputBlock(
    const StereoBuffer& input, int64_t start, int frames, StereoBuffer& block)
{
    // Past the end of the input the host plays silence.
    const int64_t available = std::clamp<int64_t>(static_cast<int64_t>(input.frames()) - start, 0, frames);
    for (int frame = 0; frame < frames; ++frame) {
        const bool inside = frame < available;
        block.left[static_cast<size_t>(frame)] = inside ? input.left[static_cast<size_t>(start + frame)] : 0.0f;
        block.right[static_cast<size_t>(frame)] = inside ? input.right[static_cast<size_t>(start + frame)] : 0.0f;
    }
}

template <class Engine>
void BasicOfflineRenderer<Engine>::processHostBlock(
    const float* inL, const float* inR, float* outL, float* outR, int frames)
{
    forEachSubBlock(static_cast<uint32_t>(frames), [&](uint32_t offset, uint32_t count) {
        engine_->process(inL + offset, inR + offset, outL + offset, outR + offset, static_cast<int>(count));
    });
}

extern template class BasicOfflineRenderer<MidSideEngine>;
using OfflineRenderer = BasicOfflineRenderer<MidSideEngine>;

} // namespace mirrafex
