/*
 * Drives the input into a biased saturator, removes the DC that the bias adds, low-passes the
 * result twice and scales it. setParameters turns the raw values into drive, output-gain and blend
 * targets and a tone coefficient, and process glides the current controls toward those targets
 * every frame. prepare stores the rate that the tone coefficient uses and calls reset, after which
 * the next setParameters jumps the controls straight to their targets.
 */
#include "dsp/effects/AmpEffect.hpp"

#include "dsp/common/DspMath.hpp"
#include "dsp/common/ScopedLocals.hpp"

#include <algorithm>
#include <cmath>

namespace mirrafex {

namespace {

// Antiderivative of tanh, up to a constant.
inline double softAntiderivative(double x)
{
    const double ax = std::fabs(x);
    // Equals log cosh(x) plus log 2. Writing it with |x| keeps exp from overflowing for large
    // inputs, and the constant cancels in the differences that process takes.
    return ax + std::log1p(std::exp(-2.0 * ax));
}

// Antiderivative of the clip to +-1.
inline double hardAntiderivative(double x)
{
    const double ax = std::fabs(x);
    // Both pieces give 0.5 at |x| = 1, so the antiderivative is continuous.
    return ax <= 1.0 ? x * x / 2.0 : ax - 0.5;
}

} // namespace

void AmpEffect::prepare(double sampleRate)
{
    sampleRate_ = sampleRate;
    smoothCoef_ = smoothingCoef(50.0, sampleRate);
    dcPole_ = static_cast<float>(std::exp(-kTwoPi * 12.0 / sampleRate));
    reset();
}

void AmpEffect::reset()
{
    prevShaperInput_ = 0.0;
    lp1_ = 0.0f;
    lp2_ = 0.0f;
    prevShaped_ = 0.0f;
    dcState_ = 0.0f;
    snap_ = true;
}

void AmpEffect::setParameters(float p1, float p2, float p3)
{
    targetDrive_ = dbToGain(p1);
    targetOutput_ = dbToGain(p3);
    // Blend is 0 (pure tanh) up to 24 dB of drive and 1 (hard clip) from 36 dB on; for example, 30
    // dB gives 30 / 12 - 2 = 0.5.
    targetBlend_ = std::clamp(0.083333336f * p1 - 2.0f, 0.0f, 1.0f);
    toneCoef_ = onePoleCoef(p2, sampleRate_);
    if (snap_) {
        currentDrive_ = targetDrive_;
        currentOutput_ = targetOutput_;
        currentBlend_ = targetBlend_;
        snap_ = false;
    }
}

void AmpEffect::process(const float* input, float* output, int frameCount)
{
    const float coef = smoothCoef_;
    const float tone = toneCoef_;
    const float pole = dcPole_;
    ScopedLocals locals(
        prevShaperInput_, lp1_, lp2_, prevShaped_, dcState_, currentDrive_, currentOutput_, currentBlend_);
    auto& [a, lp1, lp2, prevShaped, dc, drive, gain, blend] = locals.values();
    // The antiderivatives at a are those computed at b one frame earlier: a moving signal
    // evaluates them once per frame instead of twice.
    double softA = 0.0;
    double hardA = 0.0;
    // The cached antiderivatives are not kept across calls, so the first moving frame of each call
    // computes them at a.
    bool haveA = false;
    const float driveTarget = targetDrive_, gainTarget = targetOutput_, blendTarget = targetBlend_;

    for (int i = 0; i < frameCount; ++i) {
        drive += (driveTarget - drive) * coef;
        gain += (gainTarget - gain) * coef;
        blend += (blendTarget - blend) * coef;

        const double b = static_cast<double>(drive * input[i]) + 0.08;
        double soft;
        double hard;
        // For nearly equal endpoints the difference quotient loses its precision, so the function
        // is taken at the midpoint instead. The cache then no longer holds the values at the next
        // a, so it is marked stale.
        if (std::fabs(b - a) >= 1e-6) {
            if (!haveA) {
                softA = softAntiderivative(a);
                hardA = hardAntiderivative(a);
            }
            const double inv = 1.0 / (b - a);
            const double softB = softAntiderivative(b);
            const double hardB = hardAntiderivative(b);
            soft = (softB - softA) * inv;
            hard = (hardB - hardA) * inv;
            softA = softB;
            hardA = hardB;
            haveA = true;
        } else {
            const double m = (a + b) / 2.0;
            soft = std::tanh(m);
            hard = std::clamp(m, -1.0, 1.0);
            haveA = false;
        }
        const float y = static_cast<float>((hard - soft) * static_cast<double>(blend) + soft);

        // One-pole high-pass: the input difference plus the pole times the previous output.
        dc = (y - prevShaped) + pole * dc;
        prevShaped = y;
        lp1 += (dc - lp1) * tone;
        lp2 += (lp1 - lp2) * tone;
        output[i] = lp2 * gain;
        a = b;
    }

    // These flushes act on the locals, which ScopedLocals writes back to the members when process
    // returns.
    flushDenormal(dc);
    if (std::fabs(lp2) < kDenormalFloor) {
        lp1 = 0.0f;
        lp2 = 0.0f;
    }
}

} // namespace mirrafex
