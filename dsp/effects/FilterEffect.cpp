#include "dsp/effects/FilterEffect.hpp"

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
    const float v = p3 + 0.5f;
    if (!(v > -1.0e9f && v < 1.0e9f))
        return 2;
    return static_cast<int32_t>(v);
}

} // namespace

void FilterEffect::prepare(double sampleRate)
{
    sampleRate_ = sampleRate;
    smoothCoef_ = smoothingCoef(100.0, sampleRate);
    coefLogCutoff_ = -1.0f; // the coefficients depend on the rate
    ic1_ = 0.0f;
    ic2_ = 0.0f;
    snap_ = true;
}

void FilterEffect::reset()
{
    ic1_ = 0.0f;
    ic2_ = 0.0f;
    snap_ = true;
}

void FilterEffect::setParameters(float p1, float p2, float p3)
{
    float f = static_cast<float>(std::min(0.45 * sampleRate_, static_cast<double>(p1)));
    f = std::max(f, 20.0f);
    targetLogCutoff_ = stableLog(f);

    const float r = std::clamp(p2 / 100.0f, 0.0f, 1.0f);
    targetDamping_ = 1.4142135f * stableExp2(-4.643856f * r);

    mode_ = modeFromValue(p3);

    if (snap_) {
        currentLogCutoff_ = targetLogCutoff_;
        currentDamping_ = targetDamping_;
        snap_ = false;
    }
}

void FilterEffect::process(const float* input, float* output, int frameCount)
{
    const float step = 8.0f * smoothCoef_;
    float k = currentDamping_;
    ScopedLocals locals(a1_, a2_, a3_, ic1_, ic2_);
    auto& [a1, a2, a3, ic1, ic2] = locals.values();

    for (int i = 0; i < frameCount; ++i) {
        if ((i & 7) == 0) {
            currentLogCutoff_ += (targetLogCutoff_ - currentLogCutoff_) * step;
            currentDamping_ += (targetDamping_ - currentDamping_) * step;
            k = currentDamping_;
            if (currentLogCutoff_ != coefLogCutoff_ || k != coefDamping_) {
                coefLogCutoff_ = currentLogCutoff_;
                coefDamping_ = k;
                const float g = static_cast<float>(
                    std::tan(std::exp(static_cast<double>(currentLogCutoff_)) * kPi / sampleRate_));
                a1 = 1.0f / ((k + g) * g + 1.0f);
                a2 = a1 * g;
                a3 = g * a2;
            }
        }
        const float x = input[i];
        const float v = x - ic2;
        const float band = a1 * ic1 + a2 * v;
        const float low = ic2 + a2 * ic1 + a3 * v;
        ic1 = 2.0f * band - ic1;
        ic2 = 2.0f * low - ic2;
        if (mode_ == 1)
            output[i] = low;
        else if (mode_ == 0)
            output[i] = x - k * band - low;
        else
            output[i] = k * band;
    }
    flushDenormal(ic1);
    flushDenormal(ic2);
}

} // namespace mirrafex
