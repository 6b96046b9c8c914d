/*
 * Implements an eight-line feedback delay network. The faded-in input goes through a pre-delay
 * whose tap crossfades on change, then through four allpass diffusers. The diffused signal is
 * injected with alternating signs into the lines, whose damped outputs are mixed by a scaled
 * Hadamard matrix and fed back with per-line gains set by DECAY. prepare sizes every buffer from
 * the rate, setParameters uses those lengths for the gains and the tap limit, and reset relies on
 * framesSinceReset_ to make unwritten samples read as silence.
 */
#include "dsp/effects/ReverbEffect.hpp"

#include "dsp/common/DspMath.hpp"
#include "dsp/common/ScopedFlushDenormals.hpp"
#include "dsp/common/ScopedLocals.hpp"
#include "plugin/model/ParamSpecs.hpp"

#include <algorithm>
#include <cmath>

namespace mirrafex {

namespace {

// Prime sample counts at 48 kHz divided by 48000.
constexpr double kLineSeconds[ReverbEffect::kNumLines] = {
    0.029645833333333333,
    0.03702083333333333,
    0.041104166666666664,
    0.043729166666666666,
    0.05327083333333333,
    0.05997916666666667,
    0.06772916666666666,
    0.07314583333333333,
};
constexpr double kAllpassSeconds[ReverbEffect::kNumAllpasses] = {
    0.0047708333333333335,
    0.0036041666666666665,
    0.012770833333333334,
    0.009354166666666667,
};
constexpr double kPreDelaySeconds = 0.21;
constexpr float kAllpassGain = 0.65f;
// Every entry of the 8 by 8 Hadamard matrix is plus or minus one, so this scale gives each row
// unit length and keeps the mix energy-preserving.
constexpr float kHadamardScale = 0.35355338f; // 1 / sqrt(8)

} // namespace

void ReverbEffect::prepare(double sampleRate)
{
    sampleRate_ = sampleRate;
    for (int k = 0; k < kNumLines; ++k) {
        const int32_t n = static_cast<int32_t>(kLineSeconds[k] * sampleRate);
        // Truncated sample counts at the current rate, never below 8.
        lineLength_[k] = n < 9 ? 8 : n;
        lines_[k].assign(static_cast<size_t>(lineLength_[k]), 0.0f);
    }
    for (int k = 0; k < kNumAllpasses; ++k) {
        const int32_t n = static_cast<int32_t>(kAllpassSeconds[k] * sampleRate);
        allpassLength_[k] = n < 5 ? 4 : n;
        allpass_[k].assign(static_cast<size_t>(allpassLength_[k]), 0.0f);
    }
    // Eight samples of headroom above the longest pre-delay, so the largest tap (the length minus
    // 2) still covers 0.21 s.
    preDelayLength_ = static_cast<int32_t>(kPreDelaySeconds * sampleRate) + 8;
    preDelay_.assign(static_cast<size_t>(preDelayLength_), 0.0f);
    // Tap changes crossfade over 30 ms, which is 1440 frames at 48 kHz.
    crossfadeIncrement_ = static_cast<float>(33.333333333333336 / sampleRate);
    startFade_.prepare(sampleRate);
    reset();
}

// Constant time whatever the buffers' sizes: instead of zero-filling them, every line, allpass and
// the pre-delay read as silence until they have been written all the way round once.
void ReverbEffect::reset()
{
    for (int k = 0; k < kNumLines; ++k) {
        linePos_[k] = 0;
        damp_[k] = 0.0f;
    }
    for (int k = 0; k < kNumAllpasses; ++k)
        allpassPos_[k] = 0;
    writeIndex_ = 0;
    framesSinceReset_ = 0;
    startFade_.restart();
    // A value of 1 means no crossfade is under way.
    crossfade_ = 1.0f;
    snap_ = true;
}

void ReverbEffect::setParameters(float p1, float p2, float p3)
{
    // Recompute the gains only when DECAY changed; a comparison with NaN counts as equal.
    if (p1 < cachedDecay_ || p1 > cachedDecay_) {
        cachedDecay_ = p1;
        const double decay = static_cast<double>(p1);
        // Longer decays play quieter: DECAY 2 gives 0.32, and DECAY 32 gives 16^-0.25 * 0.32 =
        // 0.16. Below 0.2 the base stays at 0.1.
        outputGain_ = static_cast<float>(std::pow(std::max(0.5 * decay, 0.1), -0.25)) * 0.32f;
        for (int k = 0; k < kNumLines; ++k)
            lineGain_[k]
                = static_cast<float>(std::exp2(lineLength_[k] * (-9.965784284662087) / (1.04 * sampleRate_ * decay)));
    }

    dampingCoef_ = onePoleCoef(p3, sampleRate_);

    // trunc(p2 * 0.001 * sr), then limited to 0 ... M - 2 (NaN reads as 0).
    const double tap = static_cast<double>(p2) * 0.001 * sampleRate_;
    // Taps stay at least two below the buffer length, which tapped() relies on for its wrap.
    const int32_t maxTap = std::max(preDelayLength_ - 2, 0);
    // NaN and negative times select a tap of 0.
    if (!(tap > 0.0))
        targetTap_ = 0;
    else if (tap >= static_cast<double>(maxTap))
        targetTap_ = maxTap;
    else
        targetTap_ = static_cast<int32_t>(tap);

    if (snap_) {
        // After a reset the tap jumps to its target with no crossfade.
        currentTap_ = targetTap_;
        nextTap_ = targetTap_;
        snap_ = false;
    }
}

void ReverbEffect::process(const float* input, float* output, int frameCount)
{
    if (preDelay_.empty()) { // not prepared
        std::fill(output, output + frameCount, 0.0f);
        return;
    }
    float faded[kMaxSubBlock];
    const float* in = startFade_.apply(input, faded, frameCount);
    // Once the longest buffer (the pre-delay) has been written round, every buffer has.
    if (framesSinceReset_ < static_cast<uint64_t>(preDelayLength_))
        render<true>(in, output, frameCount);
    else
        render<false>(in, output, frameCount);
}

// While kFilling, samples not written since the last reset read as silence.
template <bool kFilling> void ReverbEffect::render(const float* input, float* output, int frameCount)
{
    const uint64_t m = static_cast<uint64_t>(preDelayLength_);
    const float damping = dampingCoef_;
    const float gain = outputGain_;
    ScopedLocals locals(
        writeIndex_, framesSinceReset_, linePos_, damp_, allpassPos_, currentTap_, nextTap_, crossfade_, offset_);
    auto& [w, frames, linePos, damp, allpassPos, currentTap, nextTap, crossfade, offset] = locals.values();

    float* preDelay = preDelay_.data();
    float* line[kNumLines];
    float lineGain[kNumLines];
    for (int k = 0; k < kNumLines; ++k) {
        line[k] = lines_[k].data();
        lineGain[k] = lineGain_[k];
    }
    float* allpass[kNumAllpasses];
    for (int k = 0; k < kNumAllpasses; ++k)
        allpass[k] = allpass_[k].data();
    const int32_t targetTap = targetTap_;
    const float crossfadeIncrement = crossfadeIncrement_;
    // A buffer of `length` samples read at the current frame holds what was written `length`
    // frames ago.
    const auto written = [&](int32_t length) {
        // For example, a line of 8 samples first returns stored data at frame 8, when its slot 0
        // holds what frame 0 wrote.
        if constexpr (kFilling)
            return frames >= static_cast<uint64_t>(length);
        else
            return true;
    };
    // Sample `tap` frames before the slot just written (taps stay below the buffer length).
    const auto tapped = [&](uint64_t writePos, int32_t tap) {
        // A tap of 0 reads the sample written in this frame. A slot more frames back than have
        // been written since the reset predates the reset, so it reads as 0.
        const uint64_t t = static_cast<uint64_t>(tap);
        if constexpr (kFilling) {
            if (t > frames)
                return 0.0f;
        }
        return preDelay[writePos >= t ? writePos - t : writePos + m - t];
    };

    for (int i = 0; i < frameCount; ++i) {
        // Pre-delay.
        preDelay[w] = input[i];
        // A new fade starts only when the previous one has finished, so a target that changes
        // during a fade is skipped unless it is still current when the fade ends.
        if (crossfade >= 1.0f && targetTap != currentTap) {
            nextTap = targetTap;
            crossfade = 0.0f;
        }
        float pd = tapped(w, currentTap);
        if (crossfade < 1.0f) {
            const float next = tapped(w, nextTap);
            // Linear crossfade from the current tap to the next one.
            pd = pd + (next - pd) * crossfade;
            crossfade += crossfadeIncrement;
            if (crossfade >= 1.0f) {
                crossfade = 1.0f;
                currentTap = nextTap;
            }
        }
        // The pre-delay length is not a power of two, so the index wraps by comparison rather than
        // by a mask.
        if (++w == m)
            w = 0;

        // Diffusion.
        float v = pd;
        for (int k = 0; k < kNumAllpasses; ++k) {
            float* buf = allpass[k];
            int32_t& q = allpassPos[k];
            // Allpass in Schroeder form. The slot is read before it is overwritten, so the stage
            // delays by its full buffer length, and its output d feeds the next stage.
            const float stored = written(allpassLength_[k]) ? buf[q] : 0.0f;
            const float d = stored - kAllpassGain * v;
            buf[q] = flushOnSoftTargets(v + kAllpassGain * d);
            if (++q >= allpassLength_[k])
                q = 0;
            v = d;
        }
        const float h = v;

        // Damping of the line outputs.
        for (int k = 0; k < kNumLines; ++k) {
            const float delayed = written(lineLength_[k]) ? line[k][linePos[k]] : 0.0f;
            // One-pole low-pass on each line's output, which darkens every pass through the
            // feedback.
            damp[k] = damp[k] + (delayed - damp[k]) * damping;
        }
        const float* s = damp.data();
        // Even lines add and odd lines subtract, matching the alternating signs with which h is
        // injected below.
        output[i] = gain * ((s[0] + s[2] + s[4] + s[6] + 0.6f * h) - (s[1] + s[3] + s[5] + s[7]));

        // Hadamard feedback matrix (natural order) as a butterfly of sums and differences.
        float a[kNumLines];
        for (int k = 0; k < kNumLines; ++k)
            a[k] = lineGain[k] * s[k];
        // Three passes of pairwise sums and differences (spans 1, 2 and 4) give the unscaled
        // Hadamard product with 24 additions instead of 64 multiply-adds.
        for (int span = 1; span < kNumLines; span <<= 1) {
            for (int base = 0; base < kNumLines; base += 2 * span) {
                for (int j = base; j < base + span; ++j) {
                    const float x = a[j];
                    const float y = a[j + span];
                    a[j] = x + y;
                    a[j + span] = x - y;
                }
            }
        }
        for (int k = 0; k < kNumLines; ++k) {
            const float injected = (k & 1) ? -h : h;
            // The line was read above before this write to the same slot, so a line of length L
            // delays by exactly L frames. offset is subtracted from every line and changes sign
            // each frame.
            line[k][linePos[k]] = kHadamardScale * a[k] + injected - offset;
            if (++linePos[k] >= lineLength_[k])
                linePos[k] = 0;
        }
        offset = -offset;
        // Frames are counted only while filling; the plain path no longer needs the count.
        if constexpr (kFilling)
            ++frames;
    }
}

} // namespace mirrafex
