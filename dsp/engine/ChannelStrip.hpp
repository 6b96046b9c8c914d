// One channel of the mid/side engine: an effect slot with click-free type switching,
// dry/wet mix, auto gain, On, Volume and an output guard.
#pragma once

#include "dsp/effects/AmpEffect.hpp"
#include "dsp/effects/DelayEffect.hpp"
#include "dsp/effects/FilterEffect.hpp"
#include "dsp/effects/PhaserEffect.hpp"
#include "dsp/effects/ReverbEffect.hpp"
#include "dsp/engine/ParamValue.hpp"
#include "dsp/pitch/PitchShifter.hpp"
#include "plugin/model/ParamSpecs.hpp"

#include <array>
#include <cstdint>

namespace mirrafex {

class ChannelStrip {
public:
    ChannelStrip();

    void prepare(double sampleRate);
    // Attaches the strip to its parameter block and starts it steady on the requested type.
    void bind(const ParamValue* params, int blockIndex);
    // `input` is the undelayed channel signal (feeds Pitch only); `dry` the same signal delayed by
    // the plug-in latency (feeds every other effect and the dry path). n is 1..256.
    void process(const float* input, const float* dry, float* out, int n);

    // The same block in steps, so the engine can run the Pitch units of all its strips together:
    // beginBlock() decides a type switch; when rendersPitch(), the caller runs pitch() on `input`
    // into the buffer that preparePitch() returns; finishBlock() renders the rest and mixes.
    void beginBlock();
    bool rendersPitch() const { return currentType_ == kEffectPitch || pendingType_ == kEffectPitch; }
    float* preparePitch();
    void finishBlock(const float* dry, float* out, int n);
    // finishBlock of several strips (at most kMaxStrips) together, each with its own dry signal and
    // output, with the same results. Cheaper: the detectors of strips that are Off run together.
    static constexpr int kMaxStrips = 3;
    static void finishBlocks(ChannelStrip* const* strips, const float* const* dry, float* const* out, int count, int n);

    int32_t currentType() const { return currentType_; }
    int32_t pendingType() const { return pendingType_; }
    int pitchLatency() const { return pitchLatency_; }
    PhaserEffect& phaser() { return phaser_; }
    PitchShifter& pitch() { return pitch_; }

private:
    enum Smoothed { kSmoothOn = 7, kSmoothVolume = 8, kNumSmoothed = 9 };

    float param(int position) const { return readParam(params_[blockParamIndex(blockIndex_, position)]); }
    // Control `index` (0..2) of effect `type`, read inside its declared range.
    float control(int type, int index) const;
    int32_t requestedType() const;
    float onTarget() const;
    float volumeTarget() const;
    float mixTarget(int type) const;
    // The limit that auto gain's protection puts on an effect's wet mix: 1 - 0.5 × the share,
    // 0..1, by which it pulls the mix back. Fixed for a sub-block, or following the wet peak.
    struct MixLimit {
        bool followsPeak;
        float fixed;
        float at(float wetPeak) const noexcept
        {
            if (!followsPeak)
                return fixed;
            return wetPeak > 1.0f ? aboveUnitPeak(wetPeak) : 1.0f;
        }
        static float aboveUnitPeak(float wetPeak) noexcept;
    };
    MixLimit mixLimitFor(int type) const noexcept;
    void resetUnit(int type);
    void render(int type, const float* dry, float* out, int n);
    bool outputIsBroken(const float* out, int n) const noexcept;

    // What the mixing loop of one sub-block reads besides the signals: the smoothed mixes, one
    // value per frame, and the block's constants.
    struct MixControls {
        const float* currentMix;
        const float* pendingMix;
        float currentMixRamp[kMaxSubBlock];
        float pendingMixRamp[kMaxSubBlock];
        MixLimit currentLimit;
        MixLimit pendingLimit;
        bool gainPending;
        float makeup;
        // While auto gain acts on the current effect: the wet peak and wet gain of each frame.
        float wetPeakFrames[kMaxSubBlock];
        float wetGainFrames[kMaxSubBlock];
    };
    // The last stage, out = volume × (dry + on × (output gain × mixed − dry)): one value of each
    // for the block while all three are settled, else one per frame.
    struct OutputStage {
        bool settled;
        float volume;
        float on;
        float outputGain;
        float volumeRamp[kMaxSubBlock];
        float onRamp[kMaxSubBlock];
        float outputGainRamp[kMaxSubBlock];
        // While the output level is matched: the two power detectors' value in each frame.
        float mixInPower[kMaxSubBlock];
        float mixOutPower[kMaxSubBlock];
    };
    // Steps the smoothed controls through the block: the ones the mix reads into `controls` and
    // `stage`, the others straight to their values at the block's end.
    void smoothControls(const float* targets, bool outputMatching, MixControls& controls, OutputStage& stage, int n);
    // The per-frame mix into `mixed`. Each flag drops a part of the work that the block does not
    // need: auto gain on the current effect, a pending effect, output level matching (for which it
    // leaves the power detectors' values in `stage`).
    template <bool kGainCurrent, bool kPending, bool kOutputMatching>
    void mix(const float* dry, float* mixed, int n, MixControls& controls, OutputStage& stage);
    void followWetLevel(const float* dry, int n, MixControls& controls);
    // The output gain of each frame from the power detectors, while the output level is matched.
    void matchOutputLevel(OutputStage& stage, float makeup, int n);
    // finishBlock in two halves, around the detectors of the strips that follow their dry signal.
    void beginMix(const float* dry, float* out, int n);
    void endMix(const float* dry, float* out, int n);
    // The detectors of the strips that are Off with no effect fading in: their mixed signal is
    // their dry signal.
    static void followDryTogether(ChannelStrip* const* strips, const float* const* dry, int count, int n);
    bool sameDetectors(const ChannelStrip& other) const;
    template <int kCount> static void followDryAlike(ChannelStrip* const* strips, const float* const* dry, int n);
    void followDryApart(const float* dry, int n);
    static void applyOutputStage(const float* dry, const float* mixed, float* out, int n, const OutputStage& stage);

    // Level detectors and gains of auto gain, kept as they were when a block's output is thrown away.
    struct AutoGainState {
        float wetPeak = 0.0f;
        float dryPower = 0.0f;
        float wetPower = 0.0f;
        float wetGain = 1.0f;
        float mixInPower = 0.0f;
        float mixOutPower = 0.0f;
        float outputGain = 1.0f;
    };

    PitchShifter pitch_;
    FilterEffect filter_;
    AmpEffect amp_;
    ReverbEffect reverb_;
    DelayEffect delay_;
    PhaserEffect phaser_;

    int32_t currentType_ = kEffectOff;
    int32_t pendingType_ = -1;
    int32_t holdSamples_ = 0;
    float fadePosition_ = 0.0f;
    float fadeStep_ = 0.0f;
    float smoothCoef_ = 0.0f;
    std::array<float, kNumSmoothed> smoothed_ {};
    const ParamValue* params_ = nullptr;
    int32_t blockIndex_ = 0;
    int32_t pitchLatency_ = 0;
    float detectorCoef_ = 0.0f;
    float gainCoef_ = 0.0f;
    float wetPeakDecay_ = 0.0f;
    AutoGainState autoGain_;
    // The sub-block between beginMix and endMix.
    MixControls mixControls_;
    OutputStage outputStage_;
    float blockTargets_[kNumSmoothed] = {};
    AutoGainState keptAutoGain_;
    bool followsDry_ = false;
    float curBuffer_[kMaxSubBlock] = {};
    float nextBuffer_[kMaxSubBlock] = {};
};

} // namespace mirrafex
