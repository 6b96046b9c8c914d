#include "dsp/effects/PhaserEffect.hpp"

#include "dsp/common/BlockSmoothing.hpp"
#include "dsp/common/DspMath.hpp"
#include "dsp/common/ScopedFlushDenormals.hpp"
#include "dsp/common/ScopedLocals.hpp"
#include "plugin/model/ParamSpecs.hpp"

#include <algorithm>
#include <cmath>

namespace mirrafex {

namespace {
constexpr double kPi = 3.141592653589793;
}

void PhaserEffect::prepare(double sampleRate)
{
    sampleRate_ = sampleRate;
    smoothCoef_ = smoothingCoef(33.333333333333336, sampleRate);
    reset();
}

void PhaserEffect::reset()
{
    state_.fill(0.0f);
    feedbackSample_ = 0.0f;
    restartPhaseIfInvalid();
    snap_ = true;
}

// The sweep continues from where it was, unless the phase has left 0 <= phase < 1 (NaN included),
// from which it could never come back on its own.
void PhaserEffect::restartPhaseIfInvalid()
{
    if (!(phase_ >= 0.0 && phase_ < 1.0))
        phase_ = 0.0;
}

void PhaserEffect::setParameters(float p1, float p2, float p3)
{
    rate_ = std::isfinite(p1) ? p1 : kEffectParamSpecs[kEffectPhaser][0].def;
    const float depth = std::min(0.01f * p2, 1.0f);
    targetDepth_ = depth > 0.0f ? depth : 0.0f; // NaN and negatives become 0
    const float feedback = std::min(0.01f * p3, 0.9f);
    targetFeedback_ = feedback > 0.0f ? feedback : 0.0f;
    if (snap_) {
        currentDepth_ = targetDepth_;
        currentFeedback_ = targetFeedback_;
        snap_ = false;
    }
}

void PhaserEffect::process(const float* input, float* output, int frameCount)
{
    if (isSettled(currentDepth_, targetDepth_, smoothCoef_)
        && isSettled(currentFeedback_, targetFeedback_, smoothCoef_))
        render<false>(input, output, frameCount);
    else
        render<true>(input, output, frameCount);
}

// Unless kGliding, depth and feedback have settled and are not stepped.
template <bool kGliding> void PhaserEffect::render(const float* input, float* output, int frameCount)
{
    restartPhaseIfInvalid();
    // Only the fraction of a cycle per frame matters; a rate at or above the sample rate (or a
    // negative one) keeps the phase in 0 <= phase < 1 this way.
    double increment = static_cast<double>(rate_) / sampleRate_;
    increment -= std::floor(increment);
    const double maxFrequency = 0.45 * sampleRate_;
    const float coef = smoothCoef_;
    ScopedLocals locals(phase_, feedbackSample_, state_, currentDepth_, currentFeedback_);
    auto& [phase, u, s, depth, feedback] = locals.values();
    float a = 0.0f;
    const float depthTarget = targetDepth_, feedbackTarget = targetFeedback_;

    for (int i = 0; i < frameCount; ++i) {
        const float x = input[i];
        if constexpr (kGliding) {
            depth += (depthTarget - depth) * coef;
            feedback += (feedbackTarget - feedback) * coef;
        }
        if ((i & 3) == 0) {
            const double f = std::min(
                700.0 * std::exp2(2.3 * static_cast<double>(depth) * std::sin(kTwoPi * phase)), maxFrequency);
            const double t = std::tan(kPi * f / sampleRate_);
            a = static_cast<float>((t - 1.0) / (t + 1.0));
        }

        float v = x + feedback * u / (0.5f * std::fabs(u) + 1.0f);
        for (int k = 0; k < kNumStages; ++k) {
            const float y = a * v + s[k];
            s[k] = v - a * y;
            v = y;
        }
        u = v;
        output[i] = (u + x) * 0.5f;

        phase += increment;
        if (phase >= 1.0)
            phase -= std::floor(phase);
    }
    for (float& stage : s)
        flushDenormal(stage);
    u = flushOnSoftTargets(u);
}

} // namespace mirrafex
