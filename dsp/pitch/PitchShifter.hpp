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
    // Raw PITCH (semitones), FINE (cents) and FORMANT (semitones, relative to the transposition).
    void setParameters(float pitch, float fine, float formant);
    // 1..256 frames of fully shifted signal.
    void process(const float* input, float* output, int frameCount);
    // `count` shifters over one block of `frameCount` samples, each with its own input and output.
    // Every shifter's output is exactly what its own process() would give; frames that fall on the
    // same sample run side by side, which is faster than one after the other.
    static void processTogether(
        PitchShifter* const* shifters, const float* const* inputs, float* const* outputs, int count, int frameCount);
    // The frame length, in samples.
    int latency() const { return static_cast<int>(stft_.latency()); }
    // Reproducible random draws for tests and offline renders (value mod 2^31 - 1, 1 if that is 0).
    void seed(uint32_t value) { mapper_.seed(value); }

private:
    static constexpr uint64_t kFrameDue = ~uint64_t(0);

    void updateSettings();
    bool handleSilence(const float* input, float* output, int frameCount);
    void pushRecent(const float* input, int begin, int end);
    float beginFrame(int offset);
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
