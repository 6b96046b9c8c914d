// Stereo in, mid/side through three channel strips, stereo out. Every path is delayed to the
// pitch shifter's latency so the strips stay time-aligned whatever effect they play.
#pragma once

#include "dsp/engine/ChannelStrip.hpp"
#include "dsp/engine/ParamValue.hpp"
#include "plugin/model/ParamSpecs.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mirrafex {

class MidSideEngine {
public:
    MidSideEngine();

    // Sample rates the engine runs at: from 8 kHz to 768 kHz. Outside them (and for rates that
    // are not numbers) `prepare` sizes nothing and `process` passes the input through unchanged,
    // with no latency.
    static constexpr double kMinSampleRate = 8000.0;
    static constexpr double kMaxSampleRate = 768000.0;
    static bool supportsSampleRate(double sampleRate)
    {
        return sampleRate >= kMinSampleRate && sampleRate <= kMaxSampleRate;
    }

    void prepare(double sampleRate);
    // The latencySamples that prepare(sampleRate) gives, known without preparing anything.
    static int32_t latencyFor(double sampleRate);
    // Whether the last prepare was at a supported rate.
    bool running() const { return running_; }
    // frameCount is 1..256; outputs may alias inputs.
    void process(const float* inL, const float* inR, float* outL, float* outR, int frameCount);
    // Reproducible pitch shifting for tests and offline renders (each strip gets its own stream).
    void seedPitch(uint32_t seed);

    ChannelStrip& strip(int block) { return strips_[block]; }
    const ChannelStrip& strip(int block) const { return strips_[block]; }
    float sidesLinkAmount() const { return sidesLinkAmount_; }
    // A strip's mono output of the last sub-block, by block (0 Side L, 1 Mid, 2 Side R); read by
    // the meters after process returns.
    const float* stripOutput(int block) const { return block == 1 ? midOut_ : block == 0 ? sideLOut_ : sideROut_; }

    // Raw parameter values, stored unclamped; every reader interprets them.
    ParamValue params[kNumParams];
    int32_t latencySamples = 0;

private:
    bool clipperEnabled() const;
    float sidesLinkTarget() const;
    void syncPhasers();
    void delayDrySignals(int n);
    void renderStrips(int n);
    bool sideRPitchRepeatsSideL() const;
    void encode(const float* inL, const float* inR, int n);
    void decodeSettled(float* outL, float* outR, int n) const;
    static void clipBlock(float* x, int n);

    ChannelStrip strips_[kNumChannels];
    bool running_ = false;
    std::vector<float> midDelayLine_;
    std::vector<float> sideDelayLine_;
    size_t delayWriteIndex_ = 0;
    float sidesLinkAmount_ = -1.0f;
    float sidesLinkStep_ = 0.0f;
    // The Side R shifter skipped its work while it would only have repeated the Side L shifter's.
    bool sideRPitchBehind_ = false;

    float mid_[kMaxSubBlock] = {};
    float side_[kMaxSubBlock] = {};
    float delayedMid_[kMaxSubBlock] = {};
    float delayedSide_[kMaxSubBlock] = {};
    float midOut_[kMaxSubBlock] = {};
    float sideLOut_[kMaxSubBlock] = {};
    float sideROut_[kMaxSubBlock] = {};
};

// The output soft clipper: identity up to 0.891, then a tanh knee toward 1.0.
float softClip(float x);

} // namespace mirrafex
