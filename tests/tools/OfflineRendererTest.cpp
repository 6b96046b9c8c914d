/*
 * Tests the offline renderer template by plugging in a fake engine that records each process call
 * and delays both channels by kFakeLatency frames. Each test builds RenderSettings, constructs the
 * renderer (which sets parameters and prepares the engine before any rendering), renders a buffer,
 * and inspects the engine's call log, the output samples, the engine's state at prepare, or the
 * progress callback. The log's start frame, size and watched value per call show how host blocks
 * are cut into sub-blocks and where automation takes effect.
 */
#include "tools/OfflineRenderer.hpp"

#include "plugin/model/ParamSpecs.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

namespace mirrafex {
namespace {

constexpr int kWatchedParam = 39; // mid_filter_cutoff
// Reported as latencySamples from prepare and also the real delay of the fake's output, so the
// renderer's compensation can be checked sample by sample.
constexpr int kFakeLatency = 100;

// Stands in for the engine: records every call a host would make and delays both channels by
// kFakeLatency frames, so alignment and splitting are visible exactly.
struct RecordingEngine {
    // One entry per process call: the running frame count before the call, its length, and the
    // watched parameter's value at that moment.
    struct Call {
        int64_t firstFrame;
        int frames;
        float watched;
    };

    // Zero-initialised, so a parameter nobody set reads 0, which the automation tests use to mean
    // "not applied yet".
    float params[kNumParams] = {};
    int32_t latencySamples = 0;

    double preparedRate = 0.0;
    std::vector<float> paramsAtPrepare;
    bool seeded = false;
    // True only if seedPitch ran after prepare stored a positive rate.
    bool seededAfterPrepare = false;
    uint32_t seed = 0;
    std::vector<Call> calls;
    int64_t framesDone = 0;
    // Prefilled with kFakeLatency zeros, so the first 100 output frames are silent and every input
    // sample comes out exactly 100 frames later.
    std::deque<float> delayL = std::deque<float>(kFakeLatency, 0.0f);
    std::deque<float> delayR = std::deque<float>(kFakeLatency, 0.0f);

    void prepare(double sampleRate)
    {
        preparedRate = sampleRate;
        latencySamples = kFakeLatency;
        paramsAtPrepare.assign(params, params + kNumParams);
    }
    void seedPitch(uint32_t value)
    {
        seeded = true;
        seededAfterPrepare = preparedRate > 0.0;
        seed = value;
    }
    void process(const float* inL, const float* inR, float* outL, float* outR, int frames)
    {
        // Recorded before processing, so the watched value is the one in force for this whole
        // sub-block.
        calls.push_back({framesDone, frames, params[kWatchedParam]});
        framesDone += frames;
        // Push, read front, pop keeps each queue at kFakeLatency samples: the front read is the
        // sample pushed 100 frames earlier.
        for (int i = 0; i < frames; ++i) {
            delayL.push_back(inL[i]);
            delayR.push_back(inR[i]);
            outL[i] = delayL.front();
            outR[i] = delayR.front();
            delayL.pop_front();
            delayR.pop_front();
        }
    }
};

using Renderer = BasicOfflineRenderer<RecordingEngine>;

// Sample i is i + 1 on the left and its negative on the right, so no input sample is zero and
// output silence can't be mistaken for input.
StereoBuffer ramp(size_t frames)
{
    StereoBuffer buffer(frames);
    for (size_t i = 0; i < frames; ++i) {
        buffer.left[i] = static_cast<float>(i + 1);
        buffer.right[i] = -static_cast<float>(i + 1);
    }
    return buffer;
}

RenderSettings settingsWith(double sampleRate, int blockSize)
{
    RenderSettings settings;
    settings.sampleRate = sampleRate;
    settings.blockSize = blockSize;
    return settings;
}

std::vector<int> callSizes(const RecordingEngine& engine)
{
    std::vector<int> sizes;
    for (const RecordingEngine::Call& call : engine.calls)
        sizes.push_back(call.frames);
    return sizes;
}

// Sub-blocks never cross a host block edge: 2500 frames in blocks of 1000 give two 256+256+256+232
// runs and a last 500 split as 256+244; an empty input makes no calls.
TEST(OfflineRenderer, CutsEveryHostBlockIntoSubBlocksOfAtMost256)
{
    struct Case {
        int blockSize;
        size_t frames;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {1000, 1000, {256, 256, 256, 232}},
        {1000, 2500, {256, 256, 256, 232, 256, 256, 256, 232, 256, 244}},
        {256, 600, {256, 256, 88}},
        {100, 250, {100, 100, 50}},
        {1, 3, {1, 1, 1}},
        {512, 0, {}},
    };
    for (const Case& c : cases) {
        Renderer renderer(settingsWith(1000.0, c.blockSize));
        renderer.render(ramp(c.frames));
        EXPECT_EQ(callSizes(renderer.engine()), c.expected) << "block " << c.blockSize << ", " << c.frames;
    }
}

// A 0.25 s tail at 1000 Hz adds 250 frames, giving 1250; frames 100..1099 carry input 0..999 and
// the rest are the delay's zeros.
TEST(OfflineRenderer, WithoutCompensationTheOutputStartsWithTheLatency)
{
    RenderSettings settings = settingsWith(1000.0, 64);
    settings.tailSeconds = 0.25;
    Renderer renderer(settings);
    const StereoBuffer input = ramp(1000);
    const StereoBuffer output = renderer.render(input);

    ASSERT_EQ(output.frames(), 1250u);
    for (size_t n = 0; n < output.frames(); ++n) {
        const bool fromInput = n >= kFakeLatency && n - kFakeLatency < input.frames();
        ASSERT_EQ(output.left[n], fromInput ? input.left[n - kFakeLatency] : 0.0f) << n;
        ASSERT_EQ(output.right[n], fromInput ? input.right[n - kFakeLatency] : 0.0f) << n;
    }
}

// The first kFakeLatency output frames are dropped and 100 extra frames are rendered, so 1050
// output frames cost the engine 1150.
TEST(OfflineRenderer, CompensationAlignsOutputWithInputAndRendersTheLatencyExtra)
{
    RenderSettings settings = settingsWith(1000.0, 300);
    settings.tailSeconds = 0.05;
    settings.compensate = true;
    Renderer renderer(settings);
    const StereoBuffer input = ramp(1000);
    const StereoBuffer output = renderer.render(input);

    ASSERT_EQ(output.frames(), 1050u);
    for (size_t n = 0; n < output.frames(); ++n) {
        ASSERT_EQ(output.left[n], n < input.frames() ? input.left[n] : 0.0f) << n;
        ASSERT_EQ(output.right[n], n < input.frames() ? input.right[n] : 0.0f) << n;
    }
    EXPECT_EQ(renderer.engine().framesDone, 1050 + kFakeLatency);
}

// Host blocks are 100 frames in the first case, so 0.25 s (frame 250) waits for the block at 300,
// while 0.3 s lands exactly on 300; 0.001 s with blocks of 1000 waits until frame 1000. The input
// runs 2000 frames past the expected frame so calls after the change are checked too.
TEST(OfflineRenderer, AutomationLandsAtTheFirstHostBlockStartingAtOrAfterItsTime)
{
    struct Case {
        double sampleRate;
        int blockSize;
        double seconds;
        int64_t expectedFrame;
    };
    const Case cases[] = {
        {1000.0, 100, 0.25, 300},
        {1000.0, 100, 0.3, 300},
        {1000.0, 1000, 0.0, 0},
        {48000.0, 48, 0.017, 816}, // 0.017 × 48000 comes out a hair above 816 in binary
        {44100.0, 512, 1.0, 44544}, // 87 × 512
        {1000.0, 1000, 0.001, 1000},
    };
    for (const Case& c : cases) {
        RenderSettings settings = settingsWith(c.sampleRate, c.blockSize);
        settings.automation = {{c.seconds, {kWatchedParam, 5000.0f}}};
        Renderer renderer(settings);
        renderer.render(StereoBuffer(static_cast<size_t>(c.expectedFrame) + 2000));

        for (const RecordingEngine::Call& call : renderer.engine().calls)
            ASSERT_EQ(call.watched, call.firstFrame >= c.expectedFrame ? 5000.0f : 0.0f)
                << c.seconds << " s at " << c.sampleRate << " Hz, sub-block at " << call.firstFrame;
    }
}

// Sorted by time with equal times kept in given order: 1.0 applies from frame 200, then 3.0 and
// 4.0 both at frame 500 with 4.0 left in place. The 9 s entry falls beyond the 800-frame input and
// is counted as unapplied.
TEST(OfflineRenderer, AutomationIsAppliedInTimeOrderWithTheLaterOfEqualTimesWinning)
{
    RenderSettings settings = settingsWith(1000.0, 100);
    settings.automation = {{0.5, {kWatchedParam, 3.0f}}, {0.2, {kWatchedParam, 1.0f}}, {0.5, {kWatchedParam, 4.0f}},
        {9.0, {kWatchedParam, 9.0f}}};
    Renderer renderer(settings);
    renderer.render(StereoBuffer(800));

    for (const RecordingEngine::Call& call : renderer.engine().calls) {
        const float expected = call.firstFrame >= 500 ? 4.0f : call.firstFrame >= 200 ? 1.0f : 0.0f;
        ASSERT_EQ(call.watched, expected) << call.firstFrame;
    }
    EXPECT_EQ(renderer.unappliedAutomation(), 1u);
}

// Values are stored unclamped (1e6) and a repeated index keeps the last one; the seed must reach
// the engine after prepare.
TEST(OfflineRenderer, ParametersAreStoredRawBeforePrepareAndTheLaterWins)
{
    RenderSettings settings = settingsWith(44100.0, 512);
    settings.parameters = {{kWatchedParam, 300.0f}, {31, 2.4f}, {kWatchedParam, 1e6f}};
    settings.seed = 17;
    Renderer renderer(settings);

    const RecordingEngine& engine = renderer.engine();
    EXPECT_EQ(engine.preparedRate, 44100.0);
    EXPECT_EQ(engine.paramsAtPrepare[kWatchedParam], 1e6f);
    EXPECT_EQ(engine.paramsAtPrepare[31], 2.4f);
    EXPECT_TRUE(engine.seededAfterPrepare);
    EXPECT_EQ(engine.seed, 17u);
    EXPECT_EQ(renderer.latency(), kFakeLatency);
}

TEST(OfflineRenderer, WithoutASeedThePitchShifterKeepsItsOwn)
{
    Renderer renderer(settingsWith(48000.0, 512));
    EXPECT_FALSE(renderer.engine().seeded);
}

// Progress counts frames including the latency extra: blocks of 400 report 400 and 800, then the
// last 300 frames bring it to 1100.
TEST(OfflineRenderer, ReportsProgressUpToTheTotal)
{
    RenderSettings settings = settingsWith(1000.0, 400);
    settings.compensate = true;
    Renderer renderer(settings);
    std::vector<int64_t> reports;
    renderer.render(StereoBuffer(1000), [&](int64_t done, int64_t total) {
        EXPECT_EQ(total, 1000 + kFakeLatency);
        reports.push_back(done);
    });
    EXPECT_EQ(reports, (std::vector<int64_t> {400, 800, 1100}));
}

} // namespace
} // namespace mirrafex
