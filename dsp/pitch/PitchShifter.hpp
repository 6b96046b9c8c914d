// Pitch and formant shifter behind effect type 1: a short-time spectral shifter with 120 ms frames
// every 15 ms. Transposes a mono signal by PITCH + FINE/100 semitones without changing its duration
// and moves the spectral envelope by its own amount. Latency is one frame length.
#pragma once

#include "dsp/pitch/SpectralMapper.hpp"
#include "dsp/pitch/StftProcessor.hpp"

#include <cstdint>

namespace mirrafex {

class PitchShifter {
public:
    // Frame length trunc(0.12 sr), hop trunc(0.015 sr), then reset.
    void prepare(double sampleRate);
    // The only allocating operation.
    void configure(int frameLength, int hop);
    void reset();
    // Continues from the state of a shifter prepared alike, as if it had processed what that one
    // did; for a shifter whose work another has done on the same input.
    void copyStateFrom(const PitchShifter& other);
    // Raw PITCH (semitones), FINE (cents) and FORMANT (semitones, relative to the transposition).
    void setParameters(float pitch, float fine, float formant);
    // 1..256 frames of fully shifted signal.
    void process(const float* input, float* output, int frameCount);
    // `count` shifters over one block of `frameCount` samples, each with its own input and output.
    // Frames that fall on the same sample are mapped together: shifters with the same settings take
    // the same decisions from all their inputs, so what they output adds up as their inputs do
    // (a mid and a side channel decode to a stereo image without leakage).
    static void processTogether(
        PitchShifter* const* shifters, const float* const* inputs, float* const* outputs, int count, int frameCount);
    // The fundamental the formant correction last found, in Hz (0 before it has run).
    float fundamentalHz() const { return mapper_.partials().fundamentalHz(); }
    // The frame length, in samples.
    int latency() const { return static_cast<int>(stft_.latency()); }
    // The latency that prepare(sampleRate) gives (one frame), known without preparing anything.
    static int latencyAt(double sampleRate);
    // The output depends on nothing random; kept for callers that ask for reproducible renders.
    void seed(uint32_t) { }

private:
    static constexpr uint64_t kFrameDue = ~uint64_t(0);
    // Shifters that walk through a block together: the engine's three strips.
    static constexpr size_t kMaxTogether = 3;

    void updateSettings();
    bool handleSilence(const float* input, float* output, int frameCount);
    void pushRecent(const float* input, int begin, int end);
    bool hearsTheSameAs(const PitchShifter& other) const;
    FrameTiming beginFrame(int offset, const PitchShifter* twin);
    void finishFrame();
    static void processGroup(
        PitchShifter* const* shifters, const float* const* inputs, float* const* outputs, int count, int frameCount);

    double sampleRate_ = 48000.0;
    float pitchSemitones_ = 0.0f;
    float fineCents_ = 0.0f;
    float formantSemitones_ = 0.0f;
    StftProcessor stft_;
    SpectralMapper mapper_;
    uint64_t samplesSinceFrame_ = kFrameDue;
    int32_t lastFrameOffset_ = -1;
    uint64_t silenceCount_ = 0;
    bool silenceArmed_ = true;
};

} // namespace mirrafex
