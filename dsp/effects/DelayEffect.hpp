// Effect type 5: single-tap echo with a gliding, cubically interpolated delay time;
// tone low-pass, 40 Hz DC blocker and soft limiter in the feedback path; the repeats darken and
// fade out once the input has been silent for a while.
#pragma once

#include "dsp/common/StartFade.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mirrafex {

class DelayEffect {
public:
    void prepare(double sampleRate);
    void reset();
    // p1 TIME (ms), p2 FEEDBACK (%), p3 TONE (Hz); raw, unclamped values.
    void setParameters(float p1, float p2, float p3);
    void process(const float* input, float* output, int frameCount);

    std::size_t bufferSize() const { return buffer_.size(); }

private:
    template <bool kFilling, bool kGliding>
    void render(const float* input, const float* written, float* output, int frameCount);

    double sampleRate_ = 48000.0;
    std::vector<float> buffer_;
    uint64_t mask_ = 0;
    uint64_t writeIndex_ = 0;
    // Slots 0 .. filled_ - 1 have been written since the last reset; the others read as silence.
    uint64_t filled_ = 0;
    StartFade startFade_;
    float targetDelay_ = 18000.0f;
    float currentDelay_ = 18000.0f;
    float targetFeedback_ = 0.0f;
    float currentFeedback_ = 0.0f;
    float delayCoef_ = 0.00017359604f; // 1 - exp(-8.333333333333334 / 48000)
    float feedbackCoef_ = 0.0010411243f; // 1 - exp(-50 / 48000)
    float toneCoef_ = 1.0f;
    float toneState_ = 0.0f;
    float dcPole_ = 0.9947777f; // exp(-2 pi 40 / 48000)
    float dcPrevInput_ = 0.0f;
    float dcState_ = 0.0f;
    float envelope_ = 0.0f;
    float envelopeDecay_ = 0.99958342f; // exp(-20 / 48000)
    float darkCoef_ = 0.087557114f; // 1 - exp(-2 pi 700 / 48000)
    double silenceTime_ = 0.0;
    bool snap_ = true;
};

} // namespace mirrafex
