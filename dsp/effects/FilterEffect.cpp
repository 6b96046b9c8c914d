/*
 * Implements the state-variable filter. setParameters stores targets for the log-cutoff and the
 * damping, plus the output mode, and process picks a template instance for that mode. While the
 * controls still move, processAs steps them and refreshes the coefficients before each chunk of
 * kCoefInterval frames; otherwise it runs the whole call on the current coefficients. runFrames
 * holds the trapezoidal core and its two integrator states, ic1_ and ic2_. After prepare, the
 * stored coefficient cutoff matches no control value, so the first call takes the gliding path and
 * computes a1_ to a3_.
 */
#include "dsp/effects/FilterEffect.hpp"

#include "dsp/common/BlockSmoothing.hpp"
#include "dsp/common/DspMath.hpp"
#include "dsp/common/ScopedLocals.hpp"

#include <algorithm>
#include <cmath>

namespace mirrafex {

namespace {

constexpr double kPi = 3.141592653589793;

// trunc(x + 0.5) toward zero; values outside the int range (and NaN) select band-pass.
int32_t modeFromValue(float p3)
{
    // For example, 0.7 gives 1.2 and mode 1 (low-pass), while -0.7 gives -0.2, which truncates to
    // 0 (high-pass).
    const float v = p3 + 0.5f;
    // Keeps the conversion to int defined; NaN fails both comparisons.
    if (!(v > -1.0e9f && v < 1.0e9f))
        return FilterEffect::kBandPass;
    return static_cast<int32_t>(v);
}

} // namespace

void FilterEffect::prepare(double sampleRate)
{
    sampleRate_ = sampleRate;
    smoothCoef_ = smoothingCoef(100.0, sampleRate);
    // Cannot equal the log of any cutoff of 20 Hz or more, so the next process recomputes the
    // coefficients for the new rate.
    coefLogCutoff_ = -1.0f; // the coefficients depend on the rate
    ic1_ = 0.0f;
    ic2_ = 0.0f;
    snap_ = true;
}

void FilterEffect::reset()
{
    // The coefficients still match the controls, so only the integrators are cleared.
    ic1_ = 0.0f;
    ic2_ = 0.0f;
    snap_ = true;
}

void FilterEffect::setParameters(float p1, float p2, float p3)
{
    // Limits the cutoff to between 20 Hz and 0.45 times the rate, which keeps the tangent's
    // argument below 0.45 pi. A NaN cutoff comes out of std::min as the upper limit.
    float f = static_cast<float>(std::min(0.45 * sampleRate_, static_cast<double>(p1)));
    f = std::max(f, 20.0f);
    targetLogCutoff_ = stableLog(f);

    const float r = std::clamp(p2 / 100.0f, 0.0f, 1.0f);
    // RESO 0 gives a damping of 1.4142135, and RESO 100 gives about 0.057, a much sharper
    // resonance.
    targetDamping_ = 1.4142135f * stableExp2(-4.643856f * r);

    mode_ = modeFromValue(p3);

    if (snap_) {
        currentLogCutoff_ = targetLogCutoff_;
        currentDamping_ = targetDamping_;
        snap_ = false;
    }
}

// The tangent and exponential are evaluated once per kCoefInterval frames; the smoothing step is
// scaled to match, keeping the time constant.
constexpr int kCoefInterval = 8;

void FilterEffect::process(const float* input, float* output, int frameCount)
{
    switch (mode_) {
    case kLowPass:
        processAs<kLowPass>(input, output, frameCount);
        break;
    case kHighPass:
        processAs<kHighPass>(input, output, frameCount);
        break;
    default:
        processAs<kBandPass>(input, output, frameCount);
        break;
    }
}

// Settled: a glide step would change neither control, and the coefficients are those of the
// current controls, so the whole call runs on them.
template <int32_t kMode> void FilterEffect::processAs(const float* input, float* output, int frameCount)
{
    const float step = kCoefInterval * smoothCoef_;
    const bool settled = isSettled(currentLogCutoff_, targetLogCutoff_, step)
        && isSettled(currentDamping_, targetDamping_, step) && currentLogCutoff_ == coefLogCutoff_
        && currentDamping_ == coefDamping_;
    if (settled) {
        runFrames<kMode>(input, output, frameCount);
    } else {
        // Each chunk of kCoefInterval frames gets one glide step; for example, 20 frames run as
        // chunks of 8, 8 and 4.
        for (int i = 0; i < frameCount; i += kCoefInterval) {
            glide(step);
            runFrames<kMode>(input + i, output + i, std::min(kCoefInterval, frameCount - i));
        }
    }
    flushDenormal(ic1_);
    flushDenormal(ic2_);
}

void FilterEffect::glide(float step)
{
    currentLogCutoff_ = smoothingStep(currentLogCutoff_, targetLogCutoff_, step);
    currentDamping_ = smoothingStep(currentDamping_, targetDamping_, step);
    const float k = currentDamping_;
    // Unchanged controls would give the same coefficients, so the tangent is skipped.
    if (currentLogCutoff_ != coefLogCutoff_ || k != coefDamping_) {
        coefLogCutoff_ = currentLogCutoff_;
        coefDamping_ = k;
        // g is the prewarped tangent of pi times the cutoff over the rate, with the cutoff
        // recovered from its log.
        const float g
            = static_cast<float>(std::tan(std::exp(static_cast<double>(currentLogCutoff_)) * kPi / sampleRate_));
        a1_ = 1.0f / ((k + g) * g + 1.0f);
        a2_ = a1_ * g;
        a3_ = g * a2_;
    }
}

template <int32_t kMode> void FilterEffect::runFrames(const float* input, float* output, int frameCount)
{
    const float a1 = a1_, a2 = a2_, a3 = a3_, k = currentDamping_;
    ScopedLocals state(ic1_, ic2_);
    auto& [ic1, ic2] = state.values();
    for (int i = 0; i < frameCount; ++i) {
        const float x = input[i];
        const float v = x - ic2;
        const float band = a1 * ic1 + a2 * v;
        const float low = ic2 + a2 * ic1 + a3 * v;
        // Trapezoidal integrator update: each state becomes twice the stage output minus its old
        // value.
        ic1 = 2.0f * band - ic1;
        ic2 = 2.0f * low - ic2;
        // The high-pass output is the input minus the damped band and the low.
        if constexpr (kMode == kLowPass)
            output[i] = low;
        else if constexpr (kMode == kHighPass)
            output[i] = x - k * band - low;
        else
            output[i] = k * band;
    }
}

} // namespace mirrafex
