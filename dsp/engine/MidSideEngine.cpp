#include "dsp/engine/MidSideEngine.hpp"

#include "dsp/common/DspMath.hpp"
#include "dsp/common/ScopedFlushDenormals.hpp"
#include "dsp/common/ScopedLocals.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace mirrafex {
namespace {

constexpr double kSidesLinkRate = 33.333333333333336; // a full link swing takes 30 ms
constexpr float kClipKnee = 0.891f;
constexpr float kClipRange = 0.109f;

constexpr int kSideL = 0;
constexpr int kMid = 1;
constexpr int kSideR = 2;

} // namespace

float softClip(float x)
{
    const float a = std::fabs(x);
    if (a <= kClipKnee)
        return x;
    // The constants are 1/0.109 and 0.891/0.109: slope 1 at the knee, approaching 1.0.
    const float y = kClipKnee + kClipRange * stableTanh(a * 9.174312591552734f - 8.174312591552734f);
    return x < 0.0f ? -y : y;
}

MidSideEngine::MidSideEngine()
{
    for (int i = 0; i < kNumParams; ++i)
        writeParam(params[i], defaultParamValue(i));
}

void MidSideEngine::prepare(double sampleRate)
{
    running_ = supportsSampleRate(sampleRate);
    if (!running_) {
        // Nothing is sized for such a rate (some would never finish sizing); the old buffers
        // go, and the input passes through.
        latencySamples = 0;
        midDelayLine_ = {};
        sideDelayLine_ = {};
        return;
    }
    for (ChannelStrip& strip : strips_)
        strip.prepare(sampleRate);
    latencySamples = strips_[kSideL].pitchLatency();
    midDelayLine_.assign(static_cast<size_t>(latencySamples) + 1, 0.0f);
    sideDelayLine_.assign(static_cast<size_t>(latencySamples) + 1, 0.0f);
    delayWriteIndex_ = 0;
    sidesLinkStep_ = static_cast<float>((1.0 / sampleRate) * kSidesLinkRate);
    sidesLinkAmount_ = -1.0f;
    sideRPitchBehind_ = false;
    for (int block = 0; block < kNumChannels; ++block)
        strips_[block].bind(params, block);
}

int32_t MidSideEngine::latencyFor(double sampleRate)
{
    return supportsSampleRate(sampleRate) ? PitchShifter::latencyAt(sampleRate) : 0;
}

void MidSideEngine::seedPitch(uint32_t seed)
{
    for (int block = 0; block < kNumChannels; ++block)
        strips_[block].pitch().seed(seed + static_cast<uint32_t>(block));
}

namespace {

// n floats out of a ring buffer from slot `start` on, wrapping at its end; n is at most its size.
void readRing(const std::vector<float>& ring, size_t start, float* to, size_t n)
{
    const size_t first = std::min(n, ring.size() - start);
    std::copy_n(ring.data() + start, first, to);
    std::copy_n(ring.data(), n - first, to + first);
}

void writeRing(std::vector<float>& ring, size_t start, const float* from, size_t n)
{
    const size_t first = std::min(n, ring.size() - start);
    std::copy_n(from, first, ring.data() + start);
    std::copy_n(from + first, n - first, ring.data());
}

} // namespace

// Each frame is written at the write index and the frame `latencySamples` back is read from the
// slot after it, the oldest. The line is longer than a sub-block (the latency at the lowest rate
// is 960 frames), so no slot that a sub-block reads is one that it writes: the block reads all its
// frames, then writes all.
void MidSideEngine::delayDrySignals(int n)
{
    const size_t size = midDelayLine_.size();
    const size_t count = static_cast<size_t>(n);
    const size_t w = delayWriteIndex_;
    assert(count < size);
    const size_t oldest = w + 1 == size ? 0 : w + 1;
    readRing(midDelayLine_, oldest, delayedMid_, count);
    readRing(sideDelayLine_, oldest, delayedSide_, count);
    writeRing(midDelayLine_, w, mid_, count);
    writeRing(sideDelayLine_, w, side_, count);
    delayWriteIndex_ = (w + count) % size;
}

void MidSideEngine::syncPhasers()
{
    ChannelStrip& left = strips_[kSideL];
    ChannelStrip& right = strips_[kSideR];
    const int ratePosition = controlPosition(kEffectPhaser, 0);
    if (left.currentType() == kEffectPhaser && right.currentType() == kEffectPhaser
        && readParam(params[blockParamIndex(kSideL, ratePosition)])
            == readParam(params[blockParamIndex(kSideR, ratePosition)]))
        right.phaser().setLfoPhase(left.phaser().lfoPhase());
}

bool MidSideEngine::clipperEnabled() const
{
    for (const ChannelStrip& strip : strips_)
        if (strip.currentType() != kEffectOff || strip.pendingType() >= 0)
            return true;
    return false;
}

// 1 when the right side may mirror the left exactly: same types and the same values for every
// control that the running (or incoming) effect reads.
float MidSideEngine::sidesLinkTarget() const
{
    const ChannelStrip& left = strips_[kSideL];
    const ChannelStrip& right = strips_[kSideR];
    if (left.currentType() != right.currentType() || left.pendingType() != right.pendingType())
        return 0.0f;
    const auto same = [this](int position) {
        return readParam(params[blockParamIndex(kSideL, position)])
            == readParam(params[blockParamIndex(kSideR, position)]);
    };
    if (!same(kPosEffect) || !same(kPosVolume) || !same(kPosOn))
        return 0.0f;
    for (int p = kPosFirstGroup; p < kParamsPerChannel; ++p) {
        if (same(p))
            continue;
        const int owner = addressOf(blockParamIndex(kSideL, p)).effect;
        if (owner == left.currentType() || owner == left.pendingType())
            return 0.0f;
    }
    return 1.0f;
}

// While the right output is wholly the Side L strip's and both sides shift alike, the Side R
// shifter would only repeat the Side L shifter's work on the same input.
bool MidSideEngine::sideRPitchRepeatsSideL() const
{
    const ChannelStrip& left = strips_[kSideL];
    const ChannelStrip& right = strips_[kSideR];
    return sidesLinkAmount_ == 1.0f && left.currentType() == kEffectPitch && right.currentType() == kEffectPitch
        && left.pendingType() < 0 && right.pendingType() < 0 && sidesLinkTarget() == 1.0f;
}

// The strips' Pitch units run together: their frames fall on the same samples when the strips
// switched to Pitch together, and shifters set alike share their decisions (the mid and side
// shifters then move every partial identically, which keeps the stereo image). A Side R shifter
// that would repeat the Side L one is skipped, its strip given the Side L output, and it takes
// over the Side L shifter's state when it is needed again.
void MidSideEngine::renderStrips(int n)
{
    const float* inputs[kNumChannels];
    inputs[kMid] = mid_;
    inputs[kSideL] = side_;
    inputs[kSideR] = side_;
    PitchShifter* shifters[kNumChannels];
    const float* pitchInputs[kNumChannels];
    float* pitchOutputs[kNumChannels];
    int pitchCount = 0;
    for (ChannelStrip& strip : strips_)
        strip.beginBlock();
    const bool skipSideR = sideRPitchRepeatsSideL();
    if (!skipSideR && sideRPitchBehind_)
        strips_[kSideR].pitch().copyStateFrom(strips_[kSideL].pitch());
    sideRPitchBehind_ = skipSideR;
    for (int block = 0; block < kNumChannels; ++block) {
        ChannelStrip& strip = strips_[block];
        if (!strip.rendersPitch() || (skipSideR && block == kSideR))
            continue;
        shifters[pitchCount] = &strip.pitch();
        pitchInputs[pitchCount] = inputs[block];
        pitchOutputs[pitchCount] = strip.preparePitch();
        ++pitchCount;
    }
    PitchShifter::processTogether(shifters, pitchInputs, pitchOutputs, pitchCount, n);
    if (skipSideR) {
        const float* sideL = strips_[kSideL].preparePitch();
        std::copy(sideL, sideL + n, strips_[kSideR].preparePitch());
    }
    ChannelStrip* const strips[kNumChannels] = {&strips_[kMid], &strips_[kSideL], &strips_[kSideR]};
    const float* const dry[kNumChannels] = {delayedMid_, delayedSide_, delayedSide_};
    float* const outputs[kNumChannels] = {midOut_, sideLOut_, sideROut_};
    ChannelStrip::finishBlocks(strips, dry, outputs, kNumChannels, n);
}

namespace {

// Input samples that are not finite count as silence: no effect or guard could make anything
// sensible of them, and one infinity on one side would turn into NaN on the other. Tested on the
// exponent bits, which lets the encoding loop run over whole vectors.
float finiteOrSilence(float x)
{
    constexpr uint32_t kExponentBits = 0x7f800000u;
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    bits &= (bits & kExponentBits) == kExponentBits ? 0u : ~0u;
    std::memcpy(&x, &bits, sizeof bits);
    return x;
}

} // namespace

void MidSideEngine::encode(const float* inL, const float* inR, int n)
{
    for (int i = 0; i < n; ++i) {
        const float l = finiteOrSilence(inL[i]);
        const float r = finiteOrSilence(inR[i]);
        mid_[i] = (l + r) * 0.5f;
        side_[i] = (l - r) * 0.5f;
    }
}

void MidSideEngine::process(const float* inL, const float* inR, float* outL, float* outR, int n)
{
    if (!running_) {
        for (int i = 0; i < n; ++i) {
            const float l = finiteOrSilence(inL[i]);
            const float r = finiteOrSilence(inR[i]);
            outL[i] = l;
            outR[i] = r;
        }
        // The strips play nothing (their outputs feed the meters).
        for (float* strip : {midOut_, sideLOut_, sideROut_})
            std::fill(strip, strip + n, 0.0f);
        return;
    }
    const ScopedFlushDenormals flushDenormals;
    encode(inL, inR, n);
    delayDrySignals(n);
    syncPhasers();

    renderStrips(n);

    const bool clip = clipperEnabled();
    const float target = sidesLinkTarget();
    if (sidesLinkAmount_ < 0.0f)
        sidesLinkAmount_ = target;

    if (sidesLinkAmount_ == target) {
        decodeSettled(outL, outR, n);
        if (clip) {
            clipBlock(outL, n);
            clipBlock(outR, n);
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (sidesLinkAmount_ < target)
            sidesLinkAmount_ = std::min(sidesLinkAmount_ + sidesLinkStep_, target);
        else if (sidesLinkAmount_ > target)
            sidesLinkAmount_ = std::max(sidesLinkAmount_ - sidesLinkStep_, target);
        const float sideR = sideROut_[i] + sidesLinkAmount_ * (sideLOut_[i] - sideROut_[i]);
        float l = midOut_[i] + sideLOut_[i];
        float r = midOut_[i] - sideR;
        if (clip) {
            l = softClip(l);
            r = softClip(r);
        }
        outL[i] = l;
        outR[i] = r;
    }
}

// The soft clipper over a block: most samples are below its knee, where it changes nothing, and a
// block with none above it is left as it is after one scan over whole vectors.
void MidSideEngine::clipBlock(float* x, int n)
{
    int above = 0;
    for (int i = 0; i < n; ++i)
        above |= std::fabs(x[i]) > kClipKnee;
    if (above == 0)
        return;
    for (int i = 0; i < n; ++i)
        x[i] = softClip(x[i]);
}

// The decoding while the side link holds still, over whole vectors.
void MidSideEngine::decodeSettled(float* outL, float* outR, int n) const
{
    const float link = sidesLinkAmount_;
    for (int i = 0; i < n; ++i) {
        const float sideR = sideROut_[i] + link * (sideLOut_[i] - sideROut_[i]);
        outL[i] = midOut_[i] + sideLOut_[i];
        outR[i] = midOut_[i] - sideR;
    }
}

} // namespace mirrafex
