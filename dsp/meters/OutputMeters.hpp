// The meters' audio side: after each sub-block it measures the three strips' outputs and the
// stereo output, and about 30 times a second it turns the measures into a reading (peak with
// release and hold, RMS and correlation over about 300 ms) and publishes it. While no editor
// looks at the meters it costs one check per sub-block, and it starts afresh when one does.
#pragma once

#include "dsp/meters/MeterExchange.hpp"

namespace mirrafex {

class OutputMeters {
public:
    explicit OutputMeters(MeterExchange& exchange);

    void prepare(double sampleRate);
    // prepare() picks loops compiled for AVX2 where the processor has it; this turns them off (or
    // back on where available).
    void useWideKernels(bool enabled);
    // `strips`: the strips' mono outputs by block; n is 1..256.
    void process(const float* const strips[kNumChannels], const float* outL, const float* outR, int n) noexcept;

    // Readings per second; the time constants below.
    static constexpr double kPublishRate = 30.0;
    static constexpr double kIntegrationSeconds = 0.3; // RMS and correlation
    static constexpr double kPeakFallDbPerSecond = 20.0;
    static constexpr double kHoldSeconds = 1.5;

private:
    void reset() noexcept;
    void measure(const float* const strips[kNumChannels], const float* outL, const float* outR, int n) noexcept;
    void finishWindow() noexcept;

    MeterExchange& exchange_;
    bool wide_ = false; // eight lanes at a time (AVX2)
    bool active_ = false;
    int windowLength_ = 1600;
    int windowFill_ = 0;

    // Sums over the window being measured.
    float windowPeakSquare_[kNumChannels] = {};
    float windowSquares_[kNumChannels] = {};
    float windowLeftSquares_ = 0.0f;
    float windowRightSquares_ = 0.0f;
    float windowProducts_ = 0.0f;

    // Ballistics, advanced once per window.
    double integration_ = 0.1; // share of a window's mean in the running means
    float peakFall_ = 0.9f; // release factor per window
    int holdWindows_ = 45;
    float peak_[kNumChannels] = {};
    float hold_[kNumChannels] = {};
    int holdLeft_[kNumChannels] = {};
    double meanSquare_[kNumChannels] = {};
    double leftSquares_ = 0.0;
    double rightSquares_ = 0.0;
    double products_ = 0.0;
};

} // namespace mirrafex
