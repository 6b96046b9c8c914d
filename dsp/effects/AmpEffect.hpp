// Effect type 3: drive into an asymmetric saturator that blends from tanh to a hard
// clip (both anti-aliased with first-order antiderivatives), a 12 Hz DC blocker, a two-pole
// tone low-pass and an output gain.
#pragma once

namespace mirrafex {

class AmpEffect {
public:
    void prepare(double sampleRate);
    void reset();
    // p1 DRIVE (dB), p2 TONE (Hz), p3 OUTPUT (dB); raw, unclamped values.
    void setParameters(float p1, float p2, float p3);
    void process(const float* input, float* output, int frameCount);

private:
    double sampleRate_ = 48000.0;
    float smoothCoef_ = 0.0010411243f; // 1 - exp(-50 / 48000)
    float targetDrive_ = 1.0f;
    float currentDrive_ = 1.0f;
    float targetOutput_ = 1.0f;
    float currentOutput_ = 1.0f;
    float targetBlend_ = 0.0f;
    float currentBlend_ = 0.0f;
    float toneCoef_ = 1.0f;
    double prevShaperInput_ = 0.0;
    float lp1_ = 0.0f;
    float lp2_ = 0.0f;
    float prevShaped_ = 0.0f;
    float dcState_ = 0.0f;
    float dcPole_ = 0.99843043f; // exp(-2 pi 12 / 48000)
    bool snap_ = true;
};

} // namespace mirrafex
