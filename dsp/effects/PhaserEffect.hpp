// Effect type 6: six first-order allpass stages whose common break frequency is swept
// exponentially around 700 Hz by a sine LFO, with softly saturated feedback, summed equally with
// the dry input.
#pragma once

#include <array>

namespace mirrafex {

class PhaserEffect {
public:
    static constexpr int kNumStages = 6;

    void prepare(double sampleRate);
    void reset();
    // p1 RATE (Hz), p2 DEPTH (%), p3 FEEDBACK (%); raw, unclamped values.
    void setParameters(float p1, float p2, float p3);
    void process(const float* input, float* output, int frameCount);

    // The LFO phase (0 <= phase < 1); neither prepare nor reset changes a valid one. The engine
    // copies the Side L unit's phase into the Side R unit.
    double lfoPhase() const { return phase_; }
    void setLfoPhase(double phase) { phase_ = phase; }

private:
    template <bool kGliding> void render(const float* input, float* output, int frameCount);
    void restartPhaseIfInvalid();

    double sampleRate_ = 48000.0;
    double phase_ = 0.0;
    float smoothCoef_ = 0.00069420337f; // 1 - exp(-33.333333333333336 / 48000)
    float rate_ = 0.4f;
    float targetDepth_ = 0.0f;
    float currentDepth_ = 0.0f;
    float targetFeedback_ = 0.0f;
    float currentFeedback_ = 0.0f;
    std::array<float, kNumStages> state_ {};
    float feedbackSample_ = 0.0f;
    bool snap_ = true;
};

} // namespace mirrafex
