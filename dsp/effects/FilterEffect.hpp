// Effect type 2: resonant two-pole state-variable filter (trapezoidal / TPT form)
// with high-pass, low-pass or band-pass output. Log-cutoff and damping glide at 100 per second;
// the coefficients are refreshed every 8 frames.
#pragma once

#include <cstdint>

namespace mirrafex {

class FilterEffect {
public:
    // Output modes; any other value is band-pass.
    static constexpr int32_t kHighPass = 0;
    static constexpr int32_t kLowPass = 1;
    static constexpr int32_t kBandPass = 2;

    void prepare(double sampleRate);
    void reset();
    // p1 CUTOFF (Hz), p2 RESO (%), p3 MODE (0 HP, 1 LP, else BP); raw, unclamped values.
    void setParameters(float p1, float p2, float p3);
    void process(const float* input, float* output, int frameCount);

private:
    template <int32_t kMode> void processAs(const float* input, float* output, int frameCount);
    // One glide step of the controls, and new coefficients if they moved.
    void glide(float step);
    template <int32_t kMode> void runFrames(const float* input, float* output, int frameCount);

    double sampleRate_ = 48000.0;
    float smoothCoef_ = 0.0020811647f; // 1 - exp(-100 / 48000)
    float targetLogCutoff_ = 6.9077554f; // ln(1000)
    float currentLogCutoff_ = 6.9077554f;
    float targetDamping_ = 1.4142135f;
    float currentDamping_ = 1.4142135f;
    // Cutoff and damping the coefficients were last computed for; a settled filter skips the
    // tangent, which gives the same coefficients again.
    float coefLogCutoff_ = -1.0f;
    float coefDamping_ = -1.0f;
    float a1_ = 0.0f;
    float a2_ = 0.0f;
    float a3_ = 0.0f;
    float ic1_ = 0.0f;
    float ic2_ = 0.0f;
    int32_t mode_ = 0;
    bool snap_ = true;
};

} // namespace mirrafex
