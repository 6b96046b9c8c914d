#include "dsp/pitch/PitchShifter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mirrafex {

namespace {

constexpr double kFrameSeconds = 0.12;
constexpr double kHopSeconds = 0.015;
constexpr double kRatioLimitHz = 8000.0;
constexpr float kResetWeight = 0.1f;
constexpr float kSilenceEnergy = 1e-15f;
constexpr float kFormantThreshold = 0.005f;
constexpr float kOneTwelfth = 1.0f / 12.0f;

// 2^(semitones / 12): the exponent in single precision, the power in double.
float semitonesToRatio(float semitones)
{
    return static_cast<float>(std::pow(2.0, static_cast<double>(semitones * kOneTwelfth)));
}

int frameLengthAt(double sampleRate)
{
    return static_cast<int>(kFrameSeconds * sampleRate);
}

} // namespace

void PitchShifter::prepare(double sampleRate)
{
    sampleRate_ = sampleRate;
    configure(frameLengthAt(sampleRate), static_cast<int>(kHopSeconds * sampleRate));
    reset();
}

int PitchShifter::latencyAt(double sampleRate)
{
    return frameLengthAt(sampleRate);
}

void PitchShifter::configure(int frameLength, int hop)
{
    stft_.setup(static_cast<size_t>(frameLength), static_cast<size_t>(hop));
    mapper_.setup(stft_.binCount(), stft_.fftSize(), stft_.window(), stft_.analysisPeak());
    samplesSinceFrame_ = kFrameDue;
}

void PitchShifter::reset()
{
    stft_.reset(kResetWeight);
    lastFrameOffset_ = -1;
    mapper_.clear();
    samplesSinceFrame_ = kFrameDue;
    silenceCount_ = 0;
}

void PitchShifter::copyStateFrom(const PitchShifter& other)
{
    stft_.copyStateFrom(other.stft_);
    mapper_.copyStateFrom(other.mapper_);
    samplesSinceFrame_ = other.samplesSinceFrame_;
    lastFrameOffset_ = other.lastFrameOffset_;
    silenceCount_ = other.silenceCount_;
    silenceArmed_ = other.silenceArmed_;
}

void PitchShifter::setParameters(float pitch, float fine, float formant)
{
    pitchSemitones_ = pitch;
    fineCents_ = fine;
    formantSemitones_ = formant;
}

// FORMANT is relative to the transposition: 0 lets formants move with the pitch, -(PITCH + FINE/100)
// keeps them in place. Up to 8 kHz / sqrt(ratio) frequencies are scaled, above they are shifted.
void PitchShifter::updateSettings()
{
    MapperSettings& s = mapper_.settings;
    const float u = pitchSemitones_ + 0.01f * fineCents_;
    s.pitchRatio = semitonesToRatio(u);
    const double limit = kRatioLimitHz / sampleRate_;
    const float limitF = static_cast<float>(limit);
    s.ratioLimit = limitF > 0.0f ? limitF / std::sqrt(s.pitchRatio) : 1.0f;
    s.sampleRate = static_cast<float>(sampleRate_);
    if (std::fabs(formantSemitones_) >= kFormantThreshold) {
        s.formantRatio = semitonesToRatio(formantSemitones_ + u);
        s.formantRatioInverse = 1.0f / s.formantRatio;
        s.anchorFormants = true;
    } else {
        s.formantRatio = 1.0f;
        s.formantRatioInverse = 1.0f;
        s.anchorFormants = false;
    }
}

void PitchShifter::process(const float* input, float* output, int frameCount)
{
    PitchShifter* self = this;
    processGroup(&self, &input, &output, 1, frameCount);
}

void PitchShifter::processTogether(
    PitchShifter* const* shifters, const float* const* inputs, float* const* outputs, int count, int frameCount)
{
    constexpr int kGroup = static_cast<int>(kMaxTogether);
    for (int first = 0; first < count; first += kGroup)
        processGroup(shifters + first, inputs + first, outputs + first, std::min(kGroup, count - first), frameCount);
}

// The shifters walk through the block together: at each sample where any of them starts a frame,
// all the frames due there run as one group, then every shifter reads its output up to the next
// such sample.
void PitchShifter::processGroup(
    PitchShifter* const* shifters, const float* const* inputs, float* const* outputs, int count, int frameCount)
{
    constexpr size_t kGroup = kMaxTogether;
    PitchShifter* active[kGroup];
    const float* input[kGroup];
    float* output[kGroup];
    int copied[kGroup] = {};
    int activeCount = 0;
    for (int k = 0; k < count; ++k) {
        PitchShifter& s = *shifters[k];
        s.updateSettings();
        if (s.handleSilence(inputs[k], outputs[k], frameCount))
            continue;
        active[activeCount] = &s;
        input[activeCount] = inputs[k];
        output[activeCount] = outputs[k];
        ++activeCount;
    }

    int i = 0;
    while (i < frameCount) {
        SpectralMapper* mappers[kGroup];
        FrameTiming timings[kGroup];
        PitchShifter* framed[kGroup];
        size_t frames = 0;
        for (int a = 0; a < activeCount; ++a) {
            PitchShifter& s = *active[a];
            if (s.samplesSinceFrame_ < s.stft_.hop())
                continue;
            s.pushRecent(input[a], copied[a], i);
            copied[a] = i;
            const PitchShifter* twin = nullptr;
            for (size_t f = 0; f < frames && !twin; ++f)
                twin = s.hearsTheSameAs(*framed[f]) ? framed[f] : nullptr;
            timings[frames] = s.beginFrame(i, twin);
            mappers[frames] = &s.mapper_;
            framed[frames++] = &s;
        }
        if (frames > 0) {
            SpectralMapper::processFrames(mappers, timings, frames);
            for (size_t f = 0; f < frames; ++f)
                framed[f]->finishFrame();
        }
        // Outputs up to the next frame start can be read in one go.
        int run = frameCount - i;
        for (int a = 0; a < activeCount; ++a)
            run = std::min(run, static_cast<int>(active[a]->stft_.hop() - active[a]->samplesSinceFrame_));
        for (int a = 0; a < activeCount; ++a) {
            active[a]->stft_.readOutput(output[a] + i, static_cast<size_t>(run));
            active[a]->samplesSinceFrame_ += static_cast<uint64_t>(run);
        }
        i += run;
    }
    for (int a = 0; a < activeCount; ++a) {
        active[a]->pushRecent(input[a], copied[a], frameCount);
        active[a]->lastFrameOffset_ -= frameCount;
    }
}

// After 2 frame lengths of silence the shifter passes its input through and only keeps the input
// history current; the first loud call leaves that mode.
bool PitchShifter::handleSilence(const float* input, float* output, int frameCount)
{
    float energy = 0.0f;
    for (int i = 0; i < frameCount; ++i)
        energy += input[i] * input[i];
    if (energy >= kSilenceEnergy) {
        silenceCount_ = 0;
        silenceArmed_ = true;
        return false;
    }
    if (silenceCount_ < 2 * static_cast<uint64_t>(stft_.frameLength())) {
        silenceCount_ += static_cast<uint64_t>(frameCount);
        return false;
    }
    if (silenceArmed_) {
        silenceArmed_ = false;
        samplesSinceFrame_ = kFrameDue;
        mapper_.clear();
    }
    std::copy(input, input + frameCount, output);
    pushRecent(input, 0, frameCount);
    return true;
}

// Pushes input[begin .. end-1], or only its newest frameLength + hop samples (all the history holds).
void PitchShifter::pushRecent(const float* input, int begin, int end)
{
    const int capacity = static_cast<int>(stft_.frameLength() + stft_.hop());
    const int from = std::max(begin, end - capacity);
    if (end > from)
        stft_.pushInput(input + from, static_cast<size_t>(end - from));
}

// Whether the newest frame of input is the same for both, bit for bit: then so is its analysis.
// The two side strips' shifters both hear the side signal.
bool PitchShifter::hearsTheSameAs(const PitchShifter& other) const
{
    return stft_.frameLength() == other.stft_.frameLength() && stft_.hop() == other.stft_.hop()
        && stft_.hasSameRecentInput(other.stft_, stft_.frameLength());
}

// A frame whose newest input is the sample before `offset`. After an irregular gap the previous
// analysis is redone one hop back. The current analysis is taken from `twin` when one is given: a
// shifter that began its frame on the same input just before. Returns the distances the mapper
// needs: from the previous analysis (for the partials' frequencies) and from the previous output
// frame (for their phases).
FrameTiming PitchShifter::beginFrame(int offset, const PitchShifter* twin)
{
    const int hop = static_cast<int>(stft_.hop());
    const int32_t gap = offset - lastFrameOffset_;
    lastFrameOffset_ = offset;
    samplesSinceFrame_ = 0;
    const bool reanalyse = std::abs(hop - gap) >= 2;
    if (reanalyse)
        stft_.analyseFrame(stft_.hop(), mapper_.previousSpectrum());
    if (twin)
        mapper_.loadCurrent(twin->mapper_.current());
    else
        stft_.analyseFrame(0, mapper_.currentSpectrum());
    return {static_cast<float>(reanalyse ? hop : gap), static_cast<float>(gap)};
}

void PitchShifter::finishFrame()
{
    stft_.synthesiseFrame(mapper_.outputSpectrum());
}

} // namespace mirrafex
