#include "dsp/pitch/FundamentalEstimator.hpp"

#include <algorithm>
#include <cmath>

namespace mirrafex {

namespace {

// The usual weights of the two-way mismatch: frequency error is weighed by f^-0.5 so high harmonics
// may stray more; loud lines count more (q, r); the measured-to-predicted direction weighs rho.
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

float lineError(float distance, float hzPower, float relativeAmplitude)
{
    const float scaled = distance * hzPower;
    return scaled + relativeAmplitude * (kLoudnessWeight * scaled - kLoudnessBonus);
}

} // namespace

void FundamentalEstimator::setup(float lowestHz, float highestHz)
{
    lowestHz_ = lowestHz;
    highestHz_ = highestHz;
    clear();
}

void FundamentalEstimator::addLine(float hz, float logEnergy)
{
    if (!(hz > 0.0f) || !(logEnergy > quietest_))
        return;
    const SpectralLine line {hz, 0.0f, 0.0f, logEnergy};
    auto quieter = [](const SpectralLine& a, const SpectralLine& b) { return a.logEnergy < b.logEnergy; };
    if (lineCount_ < kMaxLines) {
        lines_[lineCount_++] = line;
        if (lineCount_ == kMaxLines)
            quietest_ = std::min_element(lines_, lines_ + kMaxLines, quieter)->logEnergy;
        return;
    }
    *std::min_element(lines_, lines_ + kMaxLines, quieter) = line;
    quietest_ = std::min_element(lines_, lines_ + kMaxLines, quieter)->logEnergy;
}

// The kept line nearest to `hz`, searched onwards from `from`, the highest line not above the
// previous frequency asked for (frequencies asked for ascend).
const SpectralLine& FundamentalEstimator::nearestLine(float hz, size_t& from) const
{
    while (from + 1 < lineCount_ && byFrequency_[from + 1].hz <= hz)
        ++from;
    if (from + 1 < lineCount_ && byFrequency_[from + 1].hz - hz < hz - byFrequency_[from].hz)
        return byFrequency_[from + 1];
    return byFrequency_[from];
}

float FundamentalEstimator::mismatch(float f0, float loudest, float highestHz) const
{
    const int harmonics = std::min(kMaxHarmonics, std::max(1, static_cast<int>(std::ceil(highestHz / f0))));
    float predictedToMeasured = 0.0f;
    size_t from = 0;
    for (int h = 1; h <= harmonics; ++h) {
        const float predicted = f0 * static_cast<float>(h);
        const SpectralLine& nearest = nearestLine(predicted, from);
        predictedToMeasured
            += lineError(std::fabs(nearest.hz - predicted), 1.0f / std::sqrt(predicted), nearest.amplitude / loudest);
    }
    float measuredToPredicted = 0.0f;
    for (size_t i = 0; i < lineCount_; ++i) {
        const float h = std::max(1.0f, std::round(lines_[i].hz / f0));
        const float distance = std::fabs(lines_[i].hz - h * f0);
        measuredToPredicted += lineError(distance, lines_[i].hzPower, lines_[i].amplitude / loudest);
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
    if (lineCount_ == 0) {
        clear();
        return 0.0f;
    }
    std::sort(lines_, lines_ + lineCount_,
        [](const SpectralLine& a, const SpectralLine& b) { return a.logEnergy > b.logEnergy; });
    for (size_t i = 0; i < lineCount_; ++i) {
        lines_[i].amplitude = static_cast<float>(std::exp(0.5 * double(lines_[i].logEnergy - lines_[0].logEnergy)));
        lines_[i].hzPower = 1.0f / std::sqrt(lines_[i].hz);
    }
    const float loudest = lines_[0].amplitude;
    while (lineCount_ > 1 && lines_[lineCount_ - 1].amplitude < kQuietLine * loudest)
        --lineCount_;
    std::copy(lines_, lines_ + lineCount_, byFrequency_);
    std::sort(byFrequency_, byFrequency_ + lineCount_,
        [](const SpectralLine& a, const SpectralLine& b) { return a.hz < b.hz; });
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
    clear();
    return f0;
}

} // namespace mirrafex
