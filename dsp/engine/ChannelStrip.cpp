#include "dsp/engine/ChannelStrip.hpp"

#include "dsp/common/BlockSmoothing.hpp"
#include "dsp/common/DspMath.hpp"
#include "dsp/common/ScopedFlushDenormals.hpp"
#include "dsp/common/ScopedLocals.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace mirrafex {
namespace {

constexpr double kFadeRate = 33.333333333333336; // full type crossfade in 30 ms
constexpr double kSmoothRate = 66.66666666666667; // 15 ms mix / on / volume smoothing
constexpr double kDetectorRate = 3.3333333333333335; // 300 ms power detectors
constexpr double kGainRate = 20.0; // 50 ms auto gain
constexpr double kPeakDecayRate = 5.0; // 200 ms wet peak release
constexpr float kSilentVolumeDb = -59.99f;
constexpr float kDryPowerFloor = 1e-7f;
constexpr float kWetPowerFloor = 1e-9f;
constexpr float kMinOutputGain = 0.125f;
constexpr float kMaxOutputGain = 4.0f;
constexpr float kGuardLimit = 1000.0f;
constexpr float kOnSnap = 1e-5f;
constexpr float kVolumeSnap = 1e-6f;

// Auto gain's protection: the share, 0..1, by which it pulls back the wet mix of an effect that
// runs hot. For the effects whose feedback or drive does, a ramp over that control's raw value:
// 0 at the ramp's start, 1 at its end.
struct ProtectionRamp {
    float slope; // 1 / (end - start)
    float offset; // start / (end - start)
    float at(float control) const { return std::clamp(control * slope - offset, 0.0f, 1.0f); }
};
constexpr ProtectionRamp kPhaserFeedbackRamp {0.033333335f, 2.0f}; // FEEDBACK 60 % .. 90 %
constexpr ProtectionRamp kDelayFeedbackRamp {0.04f, 2.8f}; // FEEDBACK 70 % .. 95 %
constexpr ProtectionRamp kAmpDriveRamp {0.033333335f, 0.2f}; // DRIVE 6 dB .. 36 dB
// The other effects follow their wet peak: nothing up to a peak of 1, all from +12 dB (10^0.6).
constexpr float kPeakProtectionPerDecade = 1.6666667f;
// Full protection limits the wet mix to half.
constexpr float kFullProtectionPullBack = 0.5f;

// Soft knee for auto-gained effect outputs: identity up to 0.7, then a tanh approach to 1.0 with
// slope 1 at the knee (its argument is (|x| - 0.7) / 0.3).
constexpr float kKnee = 0.7f;
constexpr float kKneeRange = 0.3f;
constexpr float kKneeScale = 3.3333333f; // 1 / 0.3
constexpr float kKneeShift = 2.3333333f; // 0.7 / 0.3

float clip07(float x)
{
    const float a = std::fabs(x);
    if (a <= kKnee)
        return x;
    const float y = kKnee + kKneeRange * stableTanh(a * kKneeScale - kKneeShift);
    return x < 0.0f ? -y : y;
}

// A raw value read inside its declared range: NaN reads as the default, anything else (infinities
// and absurd magnitudes included) as the nearest end of the range. One bad value from a host then
// lasts no longer than it is sent, and no formula sees a value its range excludes.
float inRange(const ParamSpec& spec, float raw)
{
    if (std::isnan(raw))
        return spec.def;
    return std::clamp(raw, spec.min, spec.max);
}

constexpr int kFilterModeControl = 2;

// Calls body(a, b, c) with the three flags as std::bool_constant values, so that it can pick a
// template specialised for them.
template <typename Body> void withConstantFlags(bool a, bool b, bool c, const Body& body)
{
    const auto withC = [&](auto aValue, auto bValue) {
        c ? body(aValue, bValue, std::true_type {}) : body(aValue, bValue, std::false_type {});
    };
    const auto withB = [&](auto aValue) { b ? withC(aValue, std::true_type {}) : withC(aValue, std::false_type {}); };
    a ? withB(std::true_type {}) : withB(std::false_type {});
}

// The mix of Off, and of a pending effect while none is.
constexpr float kNoMix[kMaxSubBlock] = {};

// sqrt of a power ratio; ratios below the smallest normal float count as zero.
float ratioRoot(float numerator, float denominator)
{
    const float ratio = numerator / denominator;
    return ratio < std::numeric_limits<float>::min() ? 0.0f : std::sqrt(ratio);
}

} // namespace

ChannelStrip::ChannelStrip()
{
    smoothed_[kSmoothOn] = 1.0f;
    smoothed_[kSmoothVolume] = 1.0f;
}

void ChannelStrip::prepare(double sampleRate)
{
    pitch_.prepare(sampleRate);
    filter_.prepare(sampleRate);
    amp_.prepare(sampleRate);
    reverb_.prepare(sampleRate);
    delay_.prepare(sampleRate);
    phaser_.prepare(sampleRate);

    fadeStep_ = static_cast<float>((1.0 / sampleRate) * kFadeRate);
    smoothCoef_ = smoothingCoef(kSmoothRate, sampleRate);
    pitchLatency_ = pitch_.latency();
    detectorCoef_ = smoothingCoef(kDetectorRate, sampleRate);
    gainCoef_ = smoothingCoef(kGainRate, sampleRate);
    wetPeakDecay_ = static_cast<float>(std::exp(-kPeakDecayRate / sampleRate));

    autoGain_ = AutoGainState {};
}

void ChannelStrip::bind(const ParamValue* params, int blockIndex)
{
    params_ = params;
    blockIndex_ = blockIndex;
    currentType_ = requestedType();
    pendingType_ = -1;
    fadePosition_ = 0.0f;
    resetUnit(currentType_);

    smoothed_[kEffectOff] = 0.0f;
    for (int t = 1; t < kNumEffectTypes; ++t)
        smoothed_[t] = mixTarget(t);
    smoothed_[kSmoothOn] = onTarget();
    smoothed_[kSmoothVolume] = volumeTarget();
}

int32_t ChannelStrip::requestedType() const
{
    // trunc(x + 0.5) clamped to 0..6; anything below 0.5 (negatives and NaN included) is Off.
    const float x = param(kPosEffect) + 0.5f;
    if (!(x >= 1.0f))
        return kEffectOff;
    if (x >= static_cast<float>(kNumEffectTypes - 1))
        return kEffectPhaser;
    return static_cast<int32_t>(x);
}

float ChannelStrip::onTarget() const
{
    return param(kPosOn) >= 0.5f ? 1.0f : 0.0f;
}

float ChannelStrip::volumeTarget() const
{
    const float db = inRange(kVolumeSpec, param(kPosVolume));
    return db > kSilentVolumeDb ? dbToGain(db) : 0.0f;
}

float ChannelStrip::mixTarget(int type) const
{
    return inRange(kMixSpecs[type], param(mixPosition(type))) * 0.01f;
}

float ChannelStrip::control(int type, int index) const
{
    const float raw = param(controlPosition(type, index));
    // MODE is a choice the filter reads itself: any value but high-pass and low-pass is band-pass.
    if (type == kEffectFilter && index == kFilterModeControl)
        return raw;
    return inRange(kEffectParamSpecs[type][index], raw);
}

// The limit for `type`: fixed per sub-block for the effects whose feedback or drive runs hot,
// following the wet peak for the others.
ChannelStrip::MixLimit ChannelStrip::mixLimitFor(int type) const noexcept
{
    const auto fixed = [](float protection) { return MixLimit {false, 1.0f - kFullProtectionPullBack * protection}; };
    switch (type) {
    case kEffectPhaser:
        return fixed(kPhaserFeedbackRamp.at(control(kEffectPhaser, 2)));
    case kEffectDelay:
        return fixed(kDelayFeedbackRamp.at(control(kEffectDelay, 1)));
    case kEffectAmp:
        return fixed(kAmpDriveRamp.at(control(kEffectAmp, 0)));
    default:
        return {true, 0.0f};
    }
}

// Below a peak of 1 the protection is 0 and the limit 1 - 0.5 × 0, that is 1.
float ChannelStrip::MixLimit::aboveUnitPeak(float wetPeak) noexcept
{
    return 1.0f - kFullProtectionPullBack * std::min(stableLog10(wetPeak) * kPeakProtectionPerDecade, 1.0f);
}

void ChannelStrip::resetUnit(int type)
{
    switch (type) {
    case kEffectPitch:
        pitch_.reset();
        break;
    case kEffectFilter:
        filter_.reset();
        break;
    case kEffectAmp:
        amp_.reset();
        break;
    case kEffectReverb:
        reverb_.reset();
        break;
    case kEffectDelay:
        delay_.reset();
        break;
    case kEffectPhaser:
        phaser_.reset();
        break;
    default:
        break;
    }
}

// Every unit but Pitch, which the caller has rendered already (see preparePitch).
void ChannelStrip::render(int type, const float* dry, float* out, int n)
{
    if (type == kEffectOff) {
        std::copy(dry, dry + n, out);
        return;
    }
    const float p1 = control(type, 0);
    const float p2 = control(type, 1);
    const float p3 = control(type, 2);
    switch (type) {
    case kEffectPitch:
        break;
    case kEffectFilter:
        filter_.setParameters(p1, p2, p3);
        filter_.process(dry, out, n);
        break;
    case kEffectAmp:
        amp_.setParameters(p1, p2, p3);
        amp_.process(dry, out, n);
        break;
    case kEffectReverb:
        reverb_.setParameters(p1, p2, p3);
        reverb_.process(dry, out, n);
        break;
    case kEffectDelay:
        delay_.setParameters(p1, p2, p3);
        delay_.process(dry, out, n);
        break;
    default:
        phaser_.setParameters(p1, p2, p3);
        phaser_.process(dry, out, n);
        break;
    }
}

bool ChannelStrip::outputIsBroken(const float* out, int n) const noexcept
{
    // One comparison catches all three: NaN and infinity both fail `<= limit`. Counted in an int
    // so that the loop runs over whole vectors.
    int broken = 0;
    for (int i = 0; i < n; ++i)
        broken |= !(std::fabs(out[i]) <= kGuardLimit);
    return broken != 0;
}

void ChannelStrip::process(const float* input, const float* dry, float* out, int n)
{
    beginBlock();
    if (rendersPitch())
        pitch_.process(input, preparePitch(), n);
    finishBlock(dry, out, n);
}

void ChannelStrip::beginBlock()
{
    const int32_t requested = requestedType();
    if (pendingType_ < 0 && requested != currentType_) {
        pendingType_ = requested;
        fadePosition_ = 0.0f;
        resetUnit(requested);
        holdSamples_ = requested == kEffectPitch ? pitchLatency_ : 0;
    }
}

float* ChannelStrip::preparePitch()
{
    pitch_.setParameters(control(kEffectPitch, 0), control(kEffectPitch, 1), control(kEffectPitch, 2));
    return currentType_ == kEffectPitch ? curBuffer_ : nextBuffer_;
}

void ChannelStrip::finishBlock(const float* dry, float* out, int n)
{
    ChannelStrip* self = this;
    finishBlocks(&self, &dry, &out, 1, n);
}

void ChannelStrip::finishBlocks(
    ChannelStrip* const* strips, const float* const* dry, float* const* out, int count, int n)
{
    for (int s = 0; s < count; ++s)
        strips[s]->beginMix(dry[s], out[s], n);
    followDryTogether(strips, dry, count, n);
    for (int s = 0; s < count; ++s)
        strips[s]->endMix(dry[s], out[s], n);
}

// Renders the effects and mixes, except for a strip that follows its dry signal (see
// followDryTogether).
void ChannelStrip::beginMix(const float* dry, float* out, int n)
{
    render(currentType_, dry, curBuffer_, n);
    if (pendingType_ >= 0)
        render(pendingType_, dry, nextBuffer_, n);

    float* targets = blockTargets_;
    targets[kEffectOff] = 0.0f; // Off has no mix
    for (int t = 1; t < kNumEffectTypes; ++t)
        targets[t] = mixTarget(t);
    targets[kSmoothOn] = onTarget();
    targets[kSmoothVolume] = volumeTarget();
    const bool autoGain = readParam(params_[kParamAutoGain]) >= 0.5f;
    const int32_t targetType = pendingType_ >= 0 ? pendingType_ : currentType_;
    const bool outputMatching = autoGain && targetType != kEffectOff;
    const bool gainCurrent = autoGain && currentType_ != kEffectOff;
    const bool gainPending = autoGain && pendingType_ > kEffectOff;

    keptAutoGain_ = autoGain_;
    MixControls& controls = mixControls_;
    OutputStage& stage = outputStage_;
    smoothControls(targets, outputMatching, controls, stage, n);
    controls.currentLimit = mixLimitFor(currentType_);
    controls.pendingLimit = mixLimitFor(pendingType_);
    controls.gainPending = gainPending;
    controls.makeup = targetType == kEffectAmp ? dbToGain(control(kEffectAmp, 2)) : 1.0f;

    followsDry_ = currentType_ == kEffectOff && pendingType_ < 0;
    if (followsDry_)
        return;
    withConstantFlags(gainCurrent, pendingType_ >= 0, outputMatching, [&](auto gain, auto pending, auto matching) {
        mix<decltype(gain)::value, decltype(pending)::value, decltype(matching)::value>(dry, out, n, controls, stage);
    });
    if (outputMatching)
        matchOutputLevel(stage, controls.makeup, n);
}

void ChannelStrip::endMix(const float* dry, float* out, int n)
{
    applyOutputStage(dry, followsDry_ ? dry : out, out, n, outputStage_);

    auto& sm = smoothed_;
    for (float* level :
        {&autoGain_.wetPeak, &autoGain_.dryPower, &autoGain_.wetPower, &autoGain_.mixInPower, &autoGain_.mixOutPower})
        *level = flushOnSoftTargets(*level);
    for (int t = 1; t < kNumEffectTypes; ++t) // mixes are never snapped: they may glide toward 0
        sm[t] = flushOnSoftTargets(sm[t]);

    if (outputIsBroken(out, n)) {
        // The level meters and gains keep their values from before this block: a block thrown
        // away must not leave NaN in them for good. Only the units that played are reset; the
        // others are reset when they are next switched in, and a reset is all they would get.
        autoGain_ = keptAutoGain_;
        resetUnit(currentType_);
        if (pendingType_ >= 0)
            resetUnit(pendingType_);
        for (int i = 0; i < n; ++i)
            out[i] = dry[i] * sm[kSmoothVolume];
    }

    const float* targets = blockTargets_;
    if (std::fabs(targets[kSmoothOn] - sm[kSmoothOn]) < kOnSnap)
        sm[kSmoothOn] = targets[kSmoothOn];
    if (std::fabs(targets[kSmoothVolume] - sm[kSmoothVolume]) < kVolumeSnap)
        sm[kSmoothVolume] = targets[kSmoothVolume];

    if (pendingType_ >= 0 && fadePosition_ >= 1.0f) {
        currentType_ = pendingType_;
        pendingType_ = -1;
    }
}

void ChannelStrip::smoothControls(
    const float* targets, bool outputMatching, MixControls& controls, OutputStage& stage, int n)
{
    const float coef = smoothCoef_;
    auto& sm = smoothed_;
    controls.currentMix = controls.pendingMix = kNoMix; // Off, and no pending effect
    for (int t = 1; t < kNumEffectTypes; ++t) {
        if (t == currentType_) {
            sm[t] = fillSmoothedRamp(sm[t], targets[t], coef, controls.currentMixRamp, n);
            controls.currentMix = controls.currentMixRamp;
        } else if (t == pendingType_) {
            sm[t] = fillSmoothedRamp(sm[t], targets[t], coef, controls.pendingMixRamp, n);
            controls.pendingMix = controls.pendingMixRamp;
        } else {
            sm[t] = advanceSmoothed(sm[t], targets[t], coef, n);
        }
    }

    // Without level matching the output gain is one more smoothed control, gliding back to 1.
    float& outputGain = autoGain_.outputGain;
    stage.settled = !outputMatching && isSettled(outputGain, 1.0f, gainCoef_)
        && isSettled(sm[kSmoothOn], targets[kSmoothOn], coef)
        && isSettled(sm[kSmoothVolume], targets[kSmoothVolume], coef);
    if (stage.settled) {
        stage.volume = sm[kSmoothVolume];
        stage.on = sm[kSmoothOn];
        stage.outputGain = outputGain;
        return;
    }
    sm[kSmoothOn] = fillSmoothedRamp(sm[kSmoothOn], targets[kSmoothOn], coef, stage.onRamp, n);
    sm[kSmoothVolume] = fillSmoothedRamp(sm[kSmoothVolume], targets[kSmoothVolume], coef, stage.volumeRamp, n);
    if (!outputMatching)
        outputGain = fillSmoothedRamp(outputGain, 1.0f, gainCoef_, stage.outputGainRamp, n);
}

// Passes that depend on their own previous value (level detectors, gains, the fade) run frame by
// frame here; the output stage after them runs over whole vectors.
template <bool kGainCurrent, bool kPending, bool kOutputMatching>
void ChannelStrip::mix(const float* dry, float* mixed, int n, MixControls& controls, OutputStage& stage)
{
    if constexpr (kGainCurrent)
        followWetLevel(dry, n, controls);
    AutoGainState g = autoGain_;
    ScopedLocals fade(fadePosition_, holdSamples_);
    auto& [fadePosition, holdSamples] = fade.values();
    const float detectorCoef = detectorCoef_;
    const float peakDecay = wetPeakDecay_, fadeStep = fadeStep_;
    const MixLimit currentLimit = controls.currentLimit;
    const MixLimit pendingLimit = controls.pendingLimit;
    const bool gainPending = controls.gainPending;
    const float* cur = curBuffer_;
    const float* next = nextBuffer_;
    const float* currentMix = controls.currentMix;
    const float* pendingMix = controls.pendingMix;

    for (int i = 0; i < n; ++i) {
        const float d = dry[i];
        float f = cur[i];
        float e = currentMix[i];
        float wetGain = g.wetGain;
        float wetPeak;
        if constexpr (kGainCurrent) {
            wetGain = controls.wetGainFrames[i];
            wetPeak = controls.wetPeakFrames[i];
            f = clip07(f * wetGain);
            e = std::min(e, currentLimit.at(wetPeak));
        } else {
            g.wetPeak = std::max(std::fabs(f), g.wetPeak * peakDecay);
            wetPeak = g.wetPeak;
        }
        const float wet = (f - d) * e;
        float y = d + wet;

        if constexpr (kPending) {
            if (holdSamples > 0)
                --holdSamples;
            else
                fadePosition = std::min(fadePosition + fadeStep, 1.0f);
            float fn = next[i];
            float en = pendingMix[i];
            if (gainPending) {
                fn = clip07(fn * wetGain);
                en = std::min(en, pendingLimit.at(wetPeak));
            }
            y += ((fn - d) * en - wet) * fadePosition;
        }

        g.mixInPower += (d * d - g.mixInPower) * detectorCoef;
        g.mixOutPower += (y * y - g.mixOutPower) * detectorCoef;
        if constexpr (kOutputMatching) {
            stage.mixInPower[i] = g.mixInPower;
            stage.mixOutPower[i] = g.mixOutPower;
        }
        mixed[i] = y;
    }
    autoGain_.mixInPower = g.mixInPower;
    autoGain_.mixOutPower = g.mixOutPower;
    if constexpr (!kGainCurrent)
        autoGain_.wetPeak = g.wetPeak;
}

// Auto gain on the current effect's output: the wet peak and the wet gain of each frame, apart
// from the mix for the same reason as matchOutputLevel.
void ChannelStrip::followWetLevel(const float* dry, int n, MixControls& controls)
{
    AutoGainState g = autoGain_;
    const float detectorCoef = detectorCoef_, gainCoef = gainCoef_, peakDecay = wetPeakDecay_;
    const float* cur = curBuffer_;
    for (int i = 0; i < n; ++i) {
        const float d = dry[i];
        const float f = cur[i];
        g.wetPeak = std::max(std::fabs(f), g.wetPeak * peakDecay);
        g.dryPower += (d * d - g.dryPower) * detectorCoef;
        g.wetPower += (f * f - g.wetPower) * detectorCoef;
        if (g.dryPower > kDryPowerFloor && g.wetPower > kWetPowerFloor) {
            // A dry power at least the wet one makes the ratio at least 1, and so its root.
            const float root = g.dryPower >= g.wetPower ? 1.0f : std::min(ratioRoot(g.dryPower, g.wetPower), 1.0f);
            g.wetGain += (root - g.wetGain) * gainCoef;
        }
        controls.wetPeakFrames[i] = g.wetPeak;
        controls.wetGainFrames[i] = g.wetGain;
    }
    autoGain_ = g;
}

// Apart from the mix: the divisions and roots here depend on no earlier frame, so the processor
// overlaps them from frame to frame, which it cannot do behind the mix's own chains.
void ChannelStrip::matchOutputLevel(OutputStage& stage, float makeup, int n)
{
    float outputGain = autoGain_.outputGain;
    const float gainCoef = gainCoef_;
    for (int i = 0; i < n; ++i) {
        const float inPower = stage.mixInPower[i], outPower = stage.mixOutPower[i];
        float gainTarget = outputGain;
        if (inPower > kDryPowerFloor && outPower > kWetPowerFloor)
            gainTarget = std::clamp(ratioRoot(inPower, outPower) * makeup, kMinOutputGain, kMaxOutputGain);
        outputGain += (gainTarget - outputGain) * gainCoef;
        stage.outputGainRamp[i] = outputGain;
    }
    autoGain_.outputGain = outputGain;
}

// The mix of Off is y = d + (d - d) × 0, which is d but for two cases that change nothing: -0
// becomes +0 (same power, same output), and an infinity becomes NaN, in a block whose output the
// guard throws away together with everything measured in it. So a strip that is Off with no
// effect fading in takes its dry signal as the mixed signal, and only its detectors follow it.
//
// Their steps are chains, each waiting for the one before, and cost little else: the chains of
// several strips run in one loop, where the processor overlaps them. Strips that follow the same
// dry signal from the same detector state (the two sides, Off since they started) get one
// computation, as do a strip's two power detectors while they agree (they follow the same signal).
void ChannelStrip::followDryTogether(ChannelStrip* const* strips, const float* const* dry, int count, int n)
{
    ChannelStrip* leaders[kMaxStrips];
    const float* leaderDry[kMaxStrips];
    int leaderCount = 0;
    ChannelStrip* followers[kMaxStrips];
    int followed[kMaxStrips];
    int followerCount = 0;
    for (int s = 0; s < count; ++s) {
        ChannelStrip* strip = strips[s];
        if (!strip->followsDry_)
            continue;
        if (strip->autoGain_.mixInPower != strip->autoGain_.mixOutPower) {
            strip->followDryApart(dry[s], n);
            continue;
        }
        int leader = 0;
        while (leader < leaderCount && !(leaderDry[leader] == dry[s] && leaders[leader]->sameDetectors(*strip)))
            ++leader;
        if (leader < leaderCount) {
            followers[followerCount] = strip;
            followed[followerCount++] = leader;
        } else {
            leaders[leaderCount] = strip;
            leaderDry[leaderCount++] = dry[s];
        }
    }
    switch (leaderCount) {
    case 1:
        followDryAlike<1>(leaders, leaderDry, n);
        break;
    case 2:
        followDryAlike<2>(leaders, leaderDry, n);
        break;
    case 3:
        followDryAlike<3>(leaders, leaderDry, n);
        break;
    default:
        break;
    }
    for (int f = 0; f < followerCount; ++f)
        followers[f]->autoGain_ = leaders[followed[f]]->autoGain_;
}

bool ChannelStrip::sameDetectors(const ChannelStrip& other) const
{
    return std::memcmp(&autoGain_, &other.autoGain_, sizeof autoGain_) == 0 && detectorCoef_ == other.detectorCoef_
        && wetPeakDecay_ == other.wetPeakDecay_;
}

// kCount strips whose two power detectors agree.
template <int kCount> void ChannelStrip::followDryAlike(ChannelStrip* const* strips, const float* const* dry, int n)
{
    AutoGainState g[kCount];
    float detectorCoef[kCount], peakDecay[kCount];
    for (int s = 0; s < kCount; ++s) {
        g[s] = strips[s]->autoGain_;
        detectorCoef[s] = strips[s]->detectorCoef_;
        peakDecay[s] = strips[s]->wetPeakDecay_;
    }
    for (int i = 0; i < n; ++i) {
        for (int s = 0; s < kCount; ++s) {
            const float d = dry[s][i];
            g[s].wetPeak = std::max(std::fabs(d), g[s].wetPeak * peakDecay[s]);
            g[s].mixInPower += (d * d - g[s].mixInPower) * detectorCoef[s];
        }
    }
    for (int s = 0; s < kCount; ++s) {
        g[s].mixOutPower = g[s].mixInPower;
        strips[s]->autoGain_ = g[s];
    }
}

// One strip whose two power detectors differ (it has been Off since an effect played).
void ChannelStrip::followDryApart(const float* dry, int n)
{
    AutoGainState g = autoGain_;
    const float detectorCoef = detectorCoef_, peakDecay = wetPeakDecay_;
    for (int i = 0; i < n; ++i) {
        const float d = dry[i];
        g.wetPeak = std::max(std::fabs(d), g.wetPeak * peakDecay);
        g.mixInPower += (d * d - g.mixInPower) * detectorCoef;
        g.mixOutPower += (d * d - g.mixOutPower) * detectorCoef;
    }
    autoGain_ = g;
}

void ChannelStrip::applyOutputStage(const float* dry, const float* mixed, float* out, int n, const OutputStage& stage)
{
    if (stage.settled) {
        const float volume = stage.volume, on = stage.on, outputGain = stage.outputGain;
        for (int i = 0; i < n; ++i)
            out[i] = volume * (dry[i] + on * (outputGain * mixed[i] - dry[i]));
        return;
    }
    for (int i = 0; i < n; ++i)
        out[i] = stage.volumeRamp[i] * (dry[i] + stage.onRamp[i] * (stage.outputGainRamp[i] * mixed[i] - dry[i]));
}

} // namespace mirrafex
