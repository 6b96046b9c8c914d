#include "dsp/pitch/FundamentalEstimator.hpp"

#include <algorithm>
#include <cmath>

namespace mirrafex {

namespace {

// The usual weights of the two-way mismatch: frequency error grows with f^-0.5 so high harmonics
// may stray more; loud lines count more (q, r); the measured-to-predicted direction weighs rho.
constexpr float kFrequencyPower = -0.5f;
constexpr float kLoudnessWeight = 1.4f;
constexpr float kLoudnessBonus = 0.5f;
constexpr float kMeasuredToPredictedWeight = 0.33f;
// Candidates come from the loudest lines divided by small integers.
constexpr size_t kCandidateLines = 5;
constexpr int kCandidateDivisors = 8;
constexpr int kMaxHarmonics = 40;
// Lines quieter than this share of the loudest amplitude (-40 dB) are ignored.
constexpr float kQuietLine = 0.01f;
// A line counts for the refinement when it lies within this share of the spacing from a harmonic.
constexpr float kRefineTolerance = 0.2f;

float lineError(float distance, float hz, float relativeAmplitude)
{
    const float scaled = distance * std::pow(hz, kFrequencyPower);
    return scaled + relativeAmplitude * (kLoudnessWeight * scaled - kLoudnessBonus);
}

} // namespace

void FundamentalEstimator::setup(float lowestHz, float highestHz)
{
    lowestHz_ = lowestHz;
    highestHz_ = highestHz;
    lineCount_ = 0;
}

void FundamentalEstimator::addLine(float hz, float amplitude)
{
    if (!(hz > 0.0f) || !(amplitude > 0.0f))
        return;
    if (lineCount_ < kMaxLines) {
        lines_[lineCount_++] = {hz, amplitude};
        return;
    }
    SpectralLine* quietest = std::min_element(lines_, lines_ + kMaxLines,
        [](const SpectralLine& a, const SpectralLine& b) { return a.amplitude < b.amplitude; });
    if (amplitude > quietest->amplitude)
        *quietest = {hz, amplitude};
}

float FundamentalEstimator::mismatch(float f0, float loudest, float highestHz) const
{
    const int harmonics = std::min(kMaxHarmonics, std::max(1, static_cast<int>(std::ceil(highestHz / f0))));
    float predictedToMeasured = 0.0f;
    for (int h = 1; h <= harmonics; ++h) {
        const float predicted = f0 * static_cast<float>(h);
        float distance = 1e30f, amplitude = 0.0f;
        for (size_t i = 0; i < lineCount_; ++i) {
            const float d = std::fabs(lines_[i].hz - predicted);
            if (d < distance) {
                distance = d;
                amplitude = lines_[i].amplitude;
            }
        }
        predictedToMeasured += lineError(distance, predicted, amplitude / loudest);
    }
    float measuredToPredicted = 0.0f;
    for (size_t i = 0; i < lineCount_; ++i) {
        const float h = std::max(1.0f, std::round(lines_[i].hz / f0));
        const float distance = std::fabs(lines_[i].hz - h * f0);
        measuredToPredicted += lineError(distance, lines_[i].hz, lines_[i].amplitude / loudest);
    }
    return predictedToMeasured / static_cast<float>(harmonics)
        + kMeasuredToPredictedWeight * measuredToPredicted / static_cast<float>(lineCount_);
}

// Least squares over the lines near a harmonic: f0 = sum(w h f) / sum(w h^2).
float FundamentalEstimator::refine(float f0) const
{
    double weighted = 0.0, norm = 0.0;
    for (size_t i = 0; i < lineCount_; ++i) {
        const float h = std::round(lines_[i].hz / f0);
        if (h < 1.0f || std::fabs(lines_[i].hz / f0 - h) > kRefineTolerance)
            continue;
        const double w = lines_[i].amplitude;
        weighted += w * h * lines_[i].hz;
        norm += w * h * h;
    }
    return norm > 0.0 ? static_cast<float>(weighted / norm) : f0;
}

float FundamentalEstimator::estimate()
{
    if (lineCount_ == 0)
        return 0.0f;
    std::sort(lines_, lines_ + lineCount_,
        [](const SpectralLine& a, const SpectralLine& b) { return a.amplitude > b.amplitude; });
    const float loudest = lines_[0].amplitude;
    while (lineCount_ > 1 && lines_[lineCount_ - 1].amplitude < kQuietLine * loudest)
        --lineCount_;
    float highestHz = 0.0f;
    for (size_t i = 0; i < lineCount_; ++i)
        highestHz = std::max(highestHz, lines_[i].hz);

    float best = 0.0f, bestError = 1e30f;
    for (size_t i = 0; i < std::min(lineCount_, kCandidateLines); ++i) {
        for (int d = 1; d <= kCandidateDivisors; ++d) {
            const float candidate = lines_[i].hz / static_cast<float>(d);
            if (candidate < lowestHz_ || candidate > highestHz_)
                continue;
            const float error = mismatch(candidate, loudest, highestHz);
            if (error < bestError) {
                bestError = error;
                best = candidate;
            }
        }
    }
    const float f0 = best > 0.0f ? refine(best) : 0.0f;
    lineCount_ = 0;
    return f0;
}

} // namespace mirrafex
