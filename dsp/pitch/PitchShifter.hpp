// Pitch and formant shifter behind effect type 1 (placeholder: passes its input through
// with the latency the real shifter reports, so the engine's timing never changes).
#pragma once

#include <cstdint>

namespace mirrafex {

class PitchShifter {
public:
    void prepare(double sampleRate);
    void reset();
    void setParameters(float pitch, float fine, float formant);
    void process(const float* input, float* output, int frameCount);
    int latency() const { return frameLength_; }
    // Reproducible random draws for tests and offline renders.
    void seed(uint32_t value) { seed_ = value; }

private:
    double sampleRate_ = 48000.0;
    int frameLength_ = 5760;
    uint32_t seed_ = 1;
};

}  // namespace mirrafex
