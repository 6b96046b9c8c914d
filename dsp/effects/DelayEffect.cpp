#include "dsp/effects/DelayEffect.hpp"

#include "dsp/common/BlockSmoothing.hpp"
#include "dsp/common/DspMath.hpp"
#include "dsp/common/ScopedFlushDenormals.hpp"
#include "dsp/common/ScopedLocals.hpp"
#include "plugin/model/ParamSpecs.hpp"

#include <algorithm>
#include <cmath>

namespace mirrafex {
namespace {

// The input envelope at or below which the input counts as silent.
constexpr float kSilenceLevel = 0.001f;

// floor(x) as an integer, for the read position: |x| is below the buffer size (far below 2^24, so
// every integer near it is a float) and x is never -0 (the write index minus a delay of at least
// 2 is +0 at most), so truncating and stepping down below zero gives floor exactly, without the
// rounding sequence that floor needs on processors without a rounding instruction.
int64_t floorToInt(float x)
{
    const int64_t truncated = static_cast<int64_t>(x);
    return static_cast<float>(truncated) > x ? truncated - 1 : truncated;
}

} // namespace

void DelayEffect::prepare(double sampleRate)
{
    sampleRate_ = sampleRate;
    const size_t needed = static_cast<size_t>(2.1 * sampleRate);
    size_t size = 1024;
    while (size < needed)
        size <<= 1;
    buffer_.assign(size, 0.0f);
    mask_ = static_cast<uint64_t>(size - 1);

    delayCoef_ = smoothingCoef(8.333333333333334, sampleRate);
    feedbackCoef_ = smoothingCoef(50.0, sampleRate);
    dcPole_ = static_cast<float>(std::exp(-kTwoPi * 40.0 / sampleRate));
    envelopeDecay_ = static_cast<float>(std::exp(-20.0 / sampleRate));
    darkCoef_ = static_cast<float>(1.0 - std::exp(-kTwoPi * 700.0 / sampleRate));
    startFade_.prepare(sampleRate);
    reset();
}

// Constant time whatever the buffer's size: instead of zero-filling it, the lines treat every slot
// not written since the reset as silence until the write index has gone round once.
void DelayEffect::reset()
{
    writeIndex_ = 0;
    filled_ = 0;
    startFade_.restart();
    toneState_ = 0.0f;
    dcPrevInput_ = 0.0f;
    dcState_ = 0.0f;
    envelope_ = 0.0f;
    silenceTime_ = 0.0;
    snap_ = true;
}

void DelayEffect::setParameters(float p1, float p2, float p3)
{
    float delay = static_cast<float>(static_cast<double>(p1) * 0.001 * sampleRate_);
    const float maxDelay = static_cast<float>(2.0 * sampleRate_);
    if (!(delay <= maxDelay)) // also maps NaN to the limit, keeping the read index defined
        delay = maxDelay;
    targetDelay_ = std::max(delay, 2.0f);

    targetFeedback_ = std::clamp(0.01f * p2, 0.0f, 0.95f);
    toneCoef_ = onePoleCoef(p3, sampleRate_);

    if (snap_) {
        currentDelay_ = targetDelay_;
        currentFeedback_ = targetFeedback_;
        snap_ = false;
    }
}

void DelayEffect::process(const float* input, float* output, int frameCount)
{
    if (buffer_.empty()) { // not prepared
        std::fill(output, output + frameCount, 0.0f);
        return;
    }
    float faded[kMaxSubBlock];
    const float* written = startFade_.apply(input, faded, frameCount);
    const bool gliding = !isSettled(currentDelay_, targetDelay_, delayCoef_)
        || !isSettled(currentFeedback_, targetFeedback_, feedbackCoef_);
    const bool filling = filled_ < buffer_.size();
    if (gliding)
        filling ? render<true, true>(input, written, output, frameCount)
                : render<false, true>(input, written, output, frameCount);
    else
        filling ? render<true, false>(input, written, output, frameCount)
                : render<false, false>(input, written, output, frameCount);
}

// `input` feeds the silence tracking, `written` (the input, faded in after a reset) the line.
// While kFilling, slots not written since the last reset read as silence. Unless kGliding, the
// delay and feedback have settled and are not stepped.
template <bool kFilling, bool kGliding>
void DelayEffect::render(const float* input, const float* written, float* output, int frameCount)
{
    float* buf = buffer_.data();
    const uint64_t mask = mask_;
    const int64_t size = static_cast<int64_t>(buffer_.size());
    const double secondsPerFrame = 1.0 / sampleRate_;
    ScopedLocals locals(writeIndex_, filled_, currentDelay_, currentFeedback_, envelope_, toneState_, dcState_,
        dcPrevInput_, silenceTime_);
    auto& [w, filled, delay, feedback, envelope, toneState, dcState, dcPrevInput, silenceTime] = locals.values();
    const float delayTarget = targetDelay_, feedbackTarget = targetFeedback_;
    const float delayCoef = delayCoef_, feedbackCoef = feedbackCoef_;
    const float toneCoef = toneCoef_, darkCoef = std::min(darkCoef_, toneCoef_), dcPole = dcPole_;
    const float envelopeDecay = envelopeDecay_;
    const auto slot = [&](int64_t index) {
        const uint64_t masked = static_cast<uint64_t>(index) & mask;
        if constexpr (kFilling)
            return masked < filled ? buf[masked] : 0.0f;
        else
            return buf[masked];
    };

    for (int i = 0; i < frameCount; ++i) {
        const float x = input[i];
        if constexpr (kGliding) {
            delay += (delayTarget - delay) * delayCoef;
            feedback += (feedbackTarget - feedback) * feedbackCoef;
        }

        // Read with Catmull-Rom interpolation between x1 and x2.
        const float pos = static_cast<float>(static_cast<int64_t>(w)) - delay;
        const int64_t whole = floorToInt(pos);
        const float t = pos - static_cast<float>(whole);
        const int64_t n = whole + size;
        const float x0 = slot(n - 1);
        const float x1 = slot(n);
        const float x2 = slot(n + 1);
        const float x3 = slot(n + 2);
        const float y = x1
            + 0.5f * t
                * ((x2 - x0) + t * ((2.0f * x0 - 5.0f * x1 + 4.0f * x2 - x3) + t * (3.0f * (x1 - x2) + (x3 - x0))));
        output[i] = y;

        // Silence tracking: darkness u and fade f.
        envelope = std::max(std::fabs(x), envelope * envelopeDecay);
        float u = 0.0f;
        float f = 1.0f;
        if (envelope > kSilenceLevel) {
            silenceTime = 0.0;
        } else {
            silenceTime += secondsPerFrame;
            const double s = silenceTime;
            u = static_cast<float>(std::clamp(s / 12.0 - 1.0 / 24.0, 0.0, 1.0));
            f = static_cast<float>(std::clamp(4.0 - 0.2 * s, 0.0, 1.0));
        }
        // With u = 0 and f = 1, as long as the input is not silent, the general formulas below only
        // add 0, multiply by 1 and divide by 1: they reduce exactly to the plain feedback path.
        const bool plain = u == 0.0f && f == 1.0f;

        // Feedback path: tone (darkening toward 700 Hz), DC blocker, soft limiter.
        const float coef = plain ? toneCoef : toneCoef + (darkCoef - toneCoef) * u;
        toneState += (y - toneState) * coef;
        dcState = (toneState - dcPrevInput) + dcPole * dcState;
        dcPrevInput = toneState;
        const float spread = 2.0f * u + 1.0f;
        float e = plain ? feedback * dcState : (1.0f - 0.3f * u) * f * feedback * spread * dcState;
        const float ae = std::fabs(e);
        if (ae >= 0.5f)
            e = std::copysign(0.5f + (ae - 0.5f) / (ae + 0.5f), e);

        buf[w] = flushOnSoftTargets((plain ? e : e / spread) + written[i]);
        w = (w + 1) & mask;
        if constexpr (kFilling)
            filled = std::max(filled, w == 0 ? mask + 1 : w);
    }
    flushDenormal(toneState);
    flushDenormal(dcState);
}

} // namespace mirrafex
